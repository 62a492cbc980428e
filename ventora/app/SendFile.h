#pragma once

namespace ventora {

class frmComSet;

// "Send file to sensor": the settings file named in the dialog's file box
// goes into the connected device. Platforms 5, 6 and 61 through the program's
// own protocol and memory images; platform 9 through Setstore and Memlink,
// platform 8 through Setstore2 and Memlink2. The outcome is shown in a
// message box unless it is a success or a cancel.
void SendFileToSensor(frmComSet& dialog);

}  // namespace ventora
