/*
 * Builds the About dialog: a standard information icon, the program name, the version text taken
 * from kVersion, and an OK button that accepts the dialog.
 */
#include "ventora/central/m7310/frmM7310About.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace ventora {

frmM7310About::frmM7310About(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmM7310About"));
    setWindowTitle(QStringLiteral("About Ventora"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* name = new QLabel(QStringLiteral("Ventora"), this);
    m_lblVersion = new QLabel(QString::fromLatin1(kVersion), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto* grid = new QGridLayout(this);
    // The icon spans rows 0 and 1 of column 0, beside both the name and the version line. The OK
    // button sits under the version text in column 2.
    grid->addWidget(picture, 0, 0, 2, 1);
    grid->addWidget(name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Version:"), this), 1, 1);
    grid->addWidget(m_lblVersion, 1, 2);
    grid->addWidget(btnOK, 2, 2);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace ventora
