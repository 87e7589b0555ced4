#pragma once
// The player's own icon, drawn here at every size a tray or task bar asks for: a white double
// note over three spectrum bars on a blue rounded tile, like the skins' title icons.

#include <QIcon>

namespace velmo {

QIcon VelmoAppIcon();

// The application's icon when it has one, else VelmoAppIcon().
QIcon ApplicationIconOrOwn();

}  // namespace velmo
