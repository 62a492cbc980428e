/*
 * Each test gets a scratch data and settings folder, scripted dialogs, a reset program state and
 * cleared memory images before the window is built, and TearDown undoes these after dropping the
 * window. open loads a device's memory into the images and runs the window's two refresh steps,
 * failing on any status text left behind.
 */
#include "WindowFixture.h"

#include <QDir>
#include <QTest>

#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

void WindowFixture::SetUp() {
    ASSERT_TRUE(folder.isValid());
    qputenv("VENTORA_DATA_DIR", QDir(folder.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    UserSettings::setStorageFolder(QDir(folder.path()).filePath(QStringLiteral("settings")));
    Dialogs::setCurrent(&dialogs);
    ResetProgramState();
    ClearImages(30);
    ComLoggEnabled = false;
    frmCom::setCommPort(1);
    window = std::make_unique<transmitter::frm6>();
}

void WindowFixture::TearDown() {
    // The window is dropped first, before the message form, the port and the dialogs it was built
    // against are unloaded.
    window.reset();
    frmMsg::unload();
    frmCom::closeComm1();
    frmCom::ports().install(1, nullptr);
    Dialogs::setCurrent(nullptr);
    qunsetenv("VENTORA_DATA_DIR");
}

void WindowFixture::typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    // Selecting everything and pressing Delete clears the old text through key events, so the
    // typed text replaces it instead of being appended.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void WindowFixture::open(const Transmitter& t) {
    loadImages(memoryOf(t));
    ASSERT_TRUE(window->FormUpdateInit());
    ASSERT_TRUE(window->FormUpdate());
    // A refresh that returns true can still leave a message in StatusText; the stream prints it
    // when this fails.
    ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}
