#include "framework/app_hooks.h"

#include "framework/temp_files.h"

// Files half written when the program ends go with it.
void CleanupBeforeExit(int /*code*/) { DeleteGuardedTempFiles(); }

CString AskPassword(const char* /*prompt*/, int /*maxLength*/) { return CString(); }
