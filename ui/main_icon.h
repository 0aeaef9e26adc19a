#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>

namespace notarex {

// The program icon MAINICON: one 32 x 32 image in 16 colours, kept in the resources as
// an ICO file (resources/mainicon.ico, drawn by resources/make_icon.py). The application,
// the main window and the About box all show these same bytes.

// The resource path of the icon file.
inline constexpr const char* kMainIconPath = ":/MAINICON";

// The ICO file as stored in the resources.
QByteArray MainIconBytes();

// The icon for the application and the main window.
QIcon MainIcon();

// The icon's one 32 x 32 image, for the About box.
QPixmap MainIconPixmap();

}  // namespace notarex
