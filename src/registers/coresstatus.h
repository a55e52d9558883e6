#pragma once

#include "statuscolours.h"

// The work screens' grids paint a row in the colour of its status word.

// Requests and tasks: "ABERTA" green, "ENCERRADA" blue, "CANCELADA" maroon, "EM ATENDIMENTO"
// yellow.
const StatusColours &coresStatus();
// Activities: "ABERTA" and "ENCERRADA", in the colours of requests and tasks.
const StatusColours &coresAtividade();
