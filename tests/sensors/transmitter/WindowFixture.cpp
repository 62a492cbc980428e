#include "WindowFixture.h"

#include <QTest>

#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

void WindowFixture::SetUp() {
    window = std::make_unique<transmitter::frm6>();
}

void WindowFixture::TearDown() {
    window.reset();
}

void WindowFixture::typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void WindowFixture::open(const Transmitter& t) {
    loadImages(memoryOf(t));
    ASSERT_TRUE(window->FormUpdateInit());
    ASSERT_TRUE(window->FormUpdate());
    ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}

transmitter::FunctionShapeWidget* WindowFixture::shape(int i, int s) const {
    return control<transmitter::FunctionShapeWidget>(
        at(transmitter::FunctionShapes[static_cast<size_t>(s)].picture, i));
}

QString WindowFixture::at(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}
