#pragma once
// The player's own icon, drawn here at every size a tray or task bar asks for: a double
// note over three spectrum bars on a dark rounded tile, in the colours of the skins.

#include <QIcon>

namespace velmo {

QIcon VelmoAppIcon();

// The application's icon when it has one, else VelmoAppIcon().
QIcon ApplicationIconOrOwn();

}  // namespace velmo
