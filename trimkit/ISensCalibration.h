#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "common/BuildVariant.h"
#include "memlink/link/ISensMem.h"

namespace TRIMKIT_NS {

class voCalChannels;
class voCalProcedure;

// The calibration library's entry object. A client hands it the connected
// device's connection object, asks for a procedure by key, fills the
// procedure's inputs and runs it:
//
//   ISensCalibration cal;
//   cal.setSensor(&sensor);
//   auto zero = cal.GetProcedure("cpCO2ZeroCal");
//   zero->InputVariables()->Item("cvCO2ZeroCalOld")->setValue(30000);
//   zero->Run();
//
// The catalogue is built once, on the first Channels or GetProcedure, from
// the device of that moment; a client that moves to another device creates
// a new object. The connection object is library-wide: every object of this
// library build works on the one set last.
class ISensCalibration : public QObject {
    Q_OBJECT

public:
    explicit ISensCalibration(QObject* parent = nullptr);
    ~ISensCalibration() override;

    std::shared_ptr<voCalChannels> Channels();
    // The first procedure whose key equals strKey exactly (case counts);
    // 1000 "Procedure not found" when there is none.
    std::shared_ptr<voCalProcedure> GetProcedure(const QString& strKey);
    // Stores the connection object for every object of the library; the
    // catalogue of an object already built stays as it is.
    void setSensor(MEMLINK_NS::ISensMem* sensor);

signals:
    // Declared for clients of the component interface; never raised.
    void ComLogg(QString strLoggText);
    void Action(QString strActionText);
    void Progress(int intValue);

private:
    void InitChannels();

    std::shared_ptr<voCalChannels> m_channels;
    bool m_built = false;
};

}  // namespace TRIMKIT_NS
