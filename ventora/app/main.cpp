/*
 * Builds the Qt application and returns RunProgram's result as the exit code.
 */
#include <QApplication>

#include "ventora/app/ProgramMain.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return ventora::RunProgram(application);
}
