/*
 * Declares the About dialog, with its fixed version string and an accessor for the label that
 * shows it.
 */
#pragma once

#include <QDialog>

class QLabel;

namespace ventora {

class frmM7310About : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kVersion = "2.1.0";

    explicit frmM7310About(QWidget* parent = nullptr);

    QLabel* lblVersion() const { return m_lblVersion; }

private:
    QLabel* m_lblVersion = nullptr;
};

}  // namespace ventora
