// The resources of the built notarex-runner.exe: a windowed program (no console), the
// icon MAINICON (one 32 x 32 image of 16 colours, the bytes of resources/mainicon.ico),
// the application manifest and the version record.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <QFile>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/wide_text.h"

namespace notarex {
namespace {

const std::string kProgram = NOTAREX_BUILD_DIR "/notarex-runner.exe";

std::string ReadBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll().toStdString();
}

// The program's file loaded as data, for its resources.
class ProgramResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(WideFromUtf8(kProgram).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << kProgram << ": " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }

  // The bytes of the resource `name` of `type`; empty when there is none.
  std::string Resource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) {
      return {};
    }
    HGLOBAL loaded = LoadResource(module_, found);
    const void* data = LockResource(loaded);
    return std::string(static_cast<const char*>(data), SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramResourcesTest, IsAWindowedProgram) {
  const std::string bytes = ReadBytes(kProgram);
  ASSERT_GT(bytes.size(), 0x200u);
  std::uint32_t header = 0;
  std::memcpy(&header, bytes.data() + 0x3C, sizeof header);
  ASSERT_EQ(bytes.compare(header, 4, std::string("PE\0\0", 4)), 0);
  // The optional header follows the 4-byte signature and the 20-byte file header; its
  // Subsystem field sits at offset 68 in it.
  std::uint16_t subsystem = 0;
  std::memcpy(&subsystem, bytes.data() + header + 4 + 20 + 68, sizeof subsystem);
  EXPECT_EQ(subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_F(ProgramResourcesTest, MainIconLeadsWithThe32By32SixteenColourImageAndHoldsEverySize) {
  const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  const std::string file = ReadBytes(NOTAREX_SOURCE_DIR "/resources/mainicon.ico");
  ASSERT_GT(file.size(), 6u);
  // The group: 6 bytes of header, then one 14-byte entry an image (width, height,
  // colours, reserved, planes, bits, size, id), in the icon file's order.
  const unsigned count = static_cast<unsigned char>(file[4]);
  ASSERT_EQ(group.size(), 6u + 14u * count);
  EXPECT_EQ(static_cast<unsigned char>(group[4]), count);
  std::vector<unsigned> widths;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char width = static_cast<unsigned char>(group[6 + 14 * i]);
    widths.push_back(width == 0 ? 256 : width);
  }
  EXPECT_THAT(widths, ::testing::IsSupersetOf({16u, 20u, 24u, 32u, 40u, 48u, 64u, 256u}));
  // The first image is the 32 x 32 one of 16 colours, byte for byte the file's first
  // image (its size and offset in the file's 16-byte directory entry).
  EXPECT_EQ(static_cast<unsigned char>(group[6]), 32);
  EXPECT_EQ(static_cast<unsigned char>(group[7]), 32);
  EXPECT_EQ(static_cast<unsigned char>(group[8]), 16);
  std::uint16_t bits = 0;
  std::memcpy(&bits, group.data() + 6 + 6, sizeof bits);
  EXPECT_EQ(bits, 4);
  std::uint16_t id = 0;
  std::memcpy(&id, group.data() + 6 + 12, sizeof id);
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
  std::memcpy(&size, file.data() + 6 + 8, sizeof size);
  std::memcpy(&offset, file.data() + 6 + 12, sizeof offset);
  ASSERT_LE(std::uint64_t{offset} + size, file.size());
  const std::string image = Resource(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
  EXPECT_EQ(image, file.substr(offset, size));

  // The system loads it by its name, at 32 x 32.
  HICON icon =
      static_cast<HICON>(LoadImageW(module_, L"MAINICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  ASSERT_NE(icon, nullptr) << GetLastError();
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) {
    DeleteObject(info.hbmColor);
  }
  DestroyIcon(icon);
}

TEST_F(ProgramResourcesTest, ManifestAsksForTheThemedControlsAsInvokerAndDpiAware) {
  const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_FALSE(manifest.empty());
  for (const char* part : {
           R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
           R"(publicKeyToken="6595b64144ccf1df")",
           R"(level="asInvoker")",
           "<dpiAware",
           "PerMonitorV2",
       }) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

TEST_F(ProgramResourcesTest, VersionRecordNamesTheProductInJapanese) {
  const std::wstring program = WideFromUtf8(kProgram);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, record.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 5);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 0);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 3);

  const struct {
    const wchar_t* key;
    const char* value;
  } strings[] = {
      {L"\\StringFileInfo\\041104B0\\ProductName", "notarex実行ツール"},
      {L"\\StringFileInfo\\041104B0\\ProductVersion", "5.0.3"},
      {L"\\StringFileInfo\\041104B0\\OriginalFilename", "notarex-runner.exe"},
  };
  for (const auto& entry : strings) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(record.data(), entry.key, reinterpret_cast<void**>(&text), &length))
        << entry.value;
    EXPECT_EQ(Utf8FromWide(text), entry.value);
  }
}

}  // namespace
}  // namespace notarex
