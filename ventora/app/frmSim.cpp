/*
 * A modal dialog that offers a folder's simulation images in a combo box, which starts empty and
 * is filled only by fillFrom. Next accepts and leaves the choice in the combo for the caller.
 * Every way of cancelling sets StatusText to CancelText() before the dialog closes rejected.
 */
#include "ventora/app/frmSim.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "ventora/app/WindowLayout.h"
#include "ventora/engine/ProgramState.h"

namespace ventora {

using layout::px;

// The size is fixed and each child sits at an absolute px-converted position with no layout, so
// moving a control means changing its numbers here. Next is the default button, so Enter chooses
// it.
frmSim::frmSim(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSim"));
    setWindowTitle(QStringLiteral("Simulated mode"));
    setModal(true);
    setFixedSize(px(4680), px(2100));
    m_label1 = new QLabel(QStringLiteral("Type of sensor to simulate:"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(px(240), px(240), px(4200), px(255));
    m_cmbTypeOfS = new QComboBox(this);
    m_cmbTypeOfS->setObjectName(QStringLiteral("cmbTypeOfS"));
    m_cmbTypeOfS->setGeometry(px(240), px(600), px(4200), px(315));
    m_command1 = new QPushButton(QStringLiteral("Next"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(px(1320), px(1320), px(1455), px(435));
    m_command1->setDefault(true);
    m_command2 = new QPushButton(QStringLiteral("Cancel"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(px(2985), px(1320), px(1455), px(435));
    connect(m_command1, &QPushButton::clicked, this, &frmSim::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &frmSim::Command2_Click);
}

void frmSim::fillFrom(const QString& folder) {
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        // The extension test ignores case, and left() drops its four characters, so Probe.SIM is
        // listed as Probe.
        if (file.endsWith(QLatin1String(".sim"), Qt::CaseInsensitive))
            m_cmbTypeOfS->addItem(file.left(file.size() - 4));
    }
    // Entries are added to whatever the combo already holds; with no .sim file the index stays -1.
    if (m_cmbTypeOfS->count() > 0) m_cmbTypeOfS->setCurrentIndex(0);
}

void frmSim::Command1_Click() {
    accept();
}

void frmSim::Command2_Click() {
    StatusText = CancelText();
    // The base reject is called directly, because this class's own reject calls back into this
    // slot and would recurse.
    QDialog::reject();
}

void frmSim::reject() {
    // Escape and the close box cancel, as Cancel does: the start needs either
    // a choice or "Avbryt".
    Command2_Click();
}

}  // namespace ventora
