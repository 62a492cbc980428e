/*
 * Points the program's data folder, user settings and dialogs at the sandbox's own folder. It
 * resets program and library state on construction and again on destruction, so that a test
 * neither sees nor leaves another test's state. The program folder is set through an environment
 * variable, which the destructor clears along with the others.
 */
#include "ProgramSandbox.h"

#include <QDir>

#include "memlink/link/mdlCom.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"

// In a file of the older build: its header would move this file into the
// older build's namespaces.
void resetOlderLibraryState();

using namespace ventora;

namespace {

void resetLibraries() {
    memlink::resetLibraryState();
    // Both device-link builds keep state of their own, so each one is reset.
    resetOlderLibraryState();
}

}  // namespace

ProgramSandbox::ProgramSandbox() {
    EXPECT_TRUE(folder.isValid());
    qputenv("VENTORA_DATA_DIR", path(QStringLiteral("data")).toLocal8Bit());
    UserSettings::setStorageFolder(path(QStringLiteral("settings")));
    Dialogs::setCurrent(&dialogs);
    ResetProgramState();
    ClearImages(30);
    ComLoggEnabled = false;
    DefinitionConfig = 0;
    frmCom::setCommPort(1);
    // Ensures no port is left behind COM 1 of the program's own protocol.
    frmCom::ports().install(1, nullptr);
    resetLibraries();
}

ProgramSandbox::~ProgramSandbox() {
    // The message form and Comm1 are closed before the port is removed and the state is reset;
    // VENTORA_COM1 is cleared as well, although the constructor never sets it.
    frmMsg::unload();
    frmCom::closeComm1();
    frmCom::ports().install(1, nullptr);
    resetLibraries();
    ResetProgramState();
    Dialogs::setCurrent(nullptr);
    UserSettings::setStorageFolder(QString());
    qunsetenv("VENTORA_COM1");
    qunsetenv("VENTORA_PROGRAM_DIR");
    qunsetenv("VENTORA_DATA_DIR");
}

QString ProgramSandbox::path(const QString& name) const {
    return QDir(folder.path()).filePath(name);
}

QString ProgramSandbox::useOwnProgramFolder() {
    const QString program = path(QStringLiteral("program"));
    // mkpath also succeeds when the folder already exists.
    QDir().mkpath(program);
    useProgramFolder(program);
    return program;
}

void ProgramSandbox::useProgramFolder(const QString& folder) {
    qputenv("VENTORA_PROGRAM_DIR", folder.toLocal8Bit());
}
