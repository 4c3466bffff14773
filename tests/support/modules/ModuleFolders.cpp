// Tests and benchmarks run from folders of their own; the program's modules are built into
// the program folder, so that is where they are looked for.
#include "platform/ProgramModules.h"

#include <QCoreApplication>

namespace {

void UseProgramFolder() {
    ProgramModules::SetFolders({QStringLiteral(ORRISDECK_PROGRAM_DIR)});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseProgramFolder)
