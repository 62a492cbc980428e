#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ventora {

// The wait window that every long action shows: up to three text lines, a
// progress bar and a Cancel button. Its timer copies the direct protocol's
// ActionText and ProgressPercent onto it every 100 ms; Cancel, or Return
// while the window has the keyboard, marks the running action as cancelled
// ("Avbryt" in StatusText). The engine reaches it through WaitWindow
// (QtWaitWindow).
class frmMsg : public QWidget {
    Q_OBJECT

public:
    ~frmMsg() override;

    // Loads, lays out and shows the window; an empty text closes it.
    static void ShowMessage(const QString& text, bool noProgressBar, QWidget* caller,
                            bool hideLine1, bool hideLine2, bool hideLine3);
    // The loaded window, or null.
    static frmMsg* instance();
    // Loads the window without showing it, for callers that write into it
    // from library events.
    static frmMsg& load();
    static void unload();
    // A library's action text and progress, written from its events in place
    // of the direct protocol's, whose timer is stopped so that it does not
    // write over them. The progress bar is placed below the lines when it
    // was not shown; without a loaded window the progress goes nowhere.
    static void ShowLibraryText(const QString& text);
    static void ShowLibraryProgress(int percent);

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QProgressBar* ProgressBar1() const { return m_progressBar1; }
    QPushButton* Command1() const { return m_command1; }
    QTimer* Timer1() const { return m_timer1; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void Command1_Click();
    void Timer1_Timer();

private:
    frmMsg();
    void layOut(bool hideLine1, bool hideLine2, bool hideLine3);
    void placeProgressBar(bool show);

    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_label3;
    QProgressBar* m_progressBar1;
    QPushButton* m_command1;
    QTimer* m_timer1;
    int m_layoutHeight;  // twips, without the progress bar's extra room

    static QPointer<frmMsg> s_instance;
};

}  // namespace ventora
