// The screen modules' process-wide instances, set and cleared by the start-up. They live with the
// screens so that every binary holding a window that reads them has them, program or test.
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"

TdmDados* dmDados = nullptr;
TdmInterfaces* dmInterfaces = nullptr;
