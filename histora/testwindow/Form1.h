#pragma once

#include <QLabel>
#include <QWidget>
#include <memory>

namespace memlink {
class ISensMem;
}

namespace histora {

class iLogger;

// The logger library's test window: on load it reads logger 0 of the device
// on COM port 1 over Modbus and saves the logs to a text file.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    void Form_Load();

    // Where the load saves the logs: the per-user setting
    // Histora/TestWindowFile, by default "wesk.txt" in the data folder.
    static QString exportFilePath();

    memlink::ISensMem* S() const { return m_S.get(); }
    iLogger* Logger() const { return m_logger.get(); }

private:
    std::unique_ptr<memlink::ISensMem> m_S;
    std::unique_ptr<iLogger> m_logger;
    QLabel* m_result;
};

}  // namespace histora
