/*
 * Decides administrator rights from the type string the login recorded.
 */
#include "session.h"

using namespace Qt::StringLiterals;

bool isAdministrador()
{
    return tipousuariologado == u"ADMINISTRADOR"_s;
}
