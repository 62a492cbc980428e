#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The program in a process of its own, with an empty configuration: the
// start dialog comes up, and leaving it ends the process with status 0 after
// the start keys were written. The deadline only keeps a hanging program from
// hanging the suite.
class ProgramExit : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramExit, LeavingTheStartDialogEndsTheProcess) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("VENTORA_"))) environment.remove(name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("VENTORA_DATA_DIR"), home.filePath(QStringLiteral("data")));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VENTORA_PROGRAM_DRIVER), {QString::fromLatin1(GetParam())});
    ASSERT_TRUE(program.waitForStarted(60000));
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(60000);
        FAIL() << "the program still runs after the start dialog was left";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QString store = home.filePath(QStringLiteral("config/Ventora/Ventora.conf"));
    ASSERT_TRUE(QFile::exists(store));
    QSettings settings(store, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Start/Com")).toString(), QStringLiteral("1"));
    EXPECT_EQ(settings.value(QStringLiteral("Start/Dont")).toString(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramExit, ::testing::Values("exit", "escape", "closebox"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
