#pragma once

#include <QString>

// The session: the user name and user type of the successful login; empty until then.
inline QString usuariologado;
inline QString tipousuariologado;
// The key of the logged-in user's row; 0 until a login.
inline int idusuariologado = 0;

// Whether the logged-in user administers the system: the type is exactly "ADMINISTRADOR"
// (case-sensitive, nothing around it). Every permission check asks this.
bool isAdministrador();
