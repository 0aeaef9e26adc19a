#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <string_view>

#include "core/launch/message_boxes.h"

namespace notarex {

// The program icon MAINICON: one 32 x 32 image in 16 colours, followed by true-colour
// images of 16 to 256 pixels for scaled screens, kept in the resources as an ICO file
// (resources/mainicon.ico, drawn by resources/make_icon.py). The application, the main
// window and the About box all show these same bytes.

// The resource path of the icon file.
inline constexpr const char* kMainIconPath = ":/MAINICON";

// The ICO file as stored in the resources.
QByteArray MainIconBytes();

// The icon for the application and the main window.
QIcon MainIcon();

// The About box's 32 x 32 picture for a screen of `devicePixelRatio` device pixels per
// logical pixel: at 1 (or less) the icon's first image, the 32 x 32 one in 16 colours;
// on a scaled screen the file's smallest true-colour image of at least 32 x ratio
// pixels, scaled down smoothly where it is larger, carrying that ratio, so that the
// picture stays sharp instead of the 32 x 32 image enlarged.
QPixmap MainIconPixmap(qreal devicePixelRatio = 1.0);

// Makes MainIcon() the application's window icon, which every window and box without
// an icon of its own shows, unless the application has one already; only then is the
// icon decoded. It
// is set when the first window or box is about to be shown, never before: a batch run
// that shows nothing loads no image.
void InstallApplicationIcon();

// Message boxes that give the application its icon (InstallApplicationIcon) before the
// first one is shown, then show it through `shown`.
class IconInstallingMessageBoxes : public MessageBoxes {
 public:
  explicit IconInstallingMessageBoxes(MessageBoxes& shown) : shown_(shown) {}

  MessageAnswer Show(std::string_view text, std::string_view caption,
                     MessageButtons buttons) override;

 private:
  MessageBoxes& shown_;
};

}  // namespace notarex
