#pragma once

#include <QIcon>
#include <QStyle>

// A picture of the style's own set, looked up when it is first drawn or measured. The first
// lookup reads the desktop's icon theme, which the login window does not need: the screens made
// at start-up keep their pictures this way, so that the theme is read when the first of them
// shows.
QIcon deferredStandardIcon(QStyle::StandardPixmap picture);
