/*
 * Checks that ComLoggTrace appends whole lines to its trace file and writes nothing while
 * disabled. It also checks that, under a file size limit, a trace and a single line report the
 * same error and leave the file unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FileSizeLimit.h"
#include "EngineTestSupport.h"
#include "ventora/engine/ComLoggTrace.h"

using namespace ventora;

namespace {

// A missing file yields a marker that no expected content matches.
QByteArray traceBytes() {
    QFile file(ComLoggTrace::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ComLoggTraceTest : public FrameTest {};

TEST_F(ComLoggTraceTest, ReadsAppendWholeLines) {
    QDir().mkpath(QFileInfo(ComLoggTrace::filePath()).path());
    {
        ComLoggTrace trace(true);
        trace.begin(QStringLiteral("READ(0 65 1 False)"));
        trace.newLine();
        trace.add(QStringLiteral(" RTS(254)"));
    }
    // Destroying the enabled trace at the closing brace wrote its two lines first; appendLine
    // returns no error when it succeeds.
    EXPECT_FALSE(ComLoggTrace::appendLine(QStringLiteral("Could not read Part MB")));
    ComLoggTrace off(false);
    off.begin(QStringLiteral("READ"));
    EXPECT_FALSE(off.flush());
    EXPECT_EQ(traceBytes(), "READ(0 65 1 False)\n RTS(254)\nCould not read Part MB\n");
}

TEST_F(ComLoggTraceTest, TraceThatDoesNotFitIsReportedAndLeavesTheFileAsItWas) {
    QDir().mkpath(QFileInfo(ComLoggTrace::filePath()).path());
    ASSERT_FALSE(ComLoggTrace::appendLine(QStringLiteral("READ(0 65 1 False)")));
    const QByteArray before = traceBytes();

    // The child may write only ten bytes beyond the current file, so both 200-character writes
    // fail. It returns the error number only when both writes report the same one.
    const int code = filelimit::run(before.size() + 10, [] {
        ComLoggTrace trace(true);
        trace.begin(QStringLiteral("READ(0 0 0 True)"));
        trace.add(QString(200, QLatin1Char('x')));
        const std::optional<VbError> traced = trace.flush();
        const std::optional<VbError> line =
            ComLoggTrace::appendLine(QString(200, QLatin1Char('y')));
        return traced && line && traced->number() == line->number() ? traced->number() : 0;
    });
    EXPECT_EQ(code, 61);
    EXPECT_EQ(traceBytes(), before);
}

}  // namespace
