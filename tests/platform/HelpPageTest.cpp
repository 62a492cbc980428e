/*
 * Checks AppPaths::openDocument with a help page, once where no viewer can be started and once
 * where a handler for file URLs is registered. Without a viewer the call returns false and one
 * dialog names the page with native separators. With a viewer, the viewer gets the page's URL, the
 * call returns true and no dialog appears.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include "ScriptedDialogs.h"
#include "platform/AppPaths.h"

namespace {

// The environment for one test: no launcher the desktop services could find.
class NoViewerOnThePath {
public:
    // Saves PATH, BROWSER and DEFAULT_BROWSER, noting which were set at all, then clears them and
    // points PATH at an empty temporary folder; the destructor restores each value or unsets it
    // again.
    NoViewerOnThePath() {
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"}) {
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("PATH", m_empty.path().toLocal8Bit());
    }
    ~NoViewerOnThePath() {
        for (const Saved& s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir m_empty;
    std::vector<Saved> m_saved;
};

class Viewer : public QObject {
    Q_OBJECT

public:
    // Registers itself with QDesktopServices as the handler for file URLs through the open slot,
    // which collects each URL, and unregisters on destruction.
    Viewer() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~Viewer() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

const QString kHelpPage = QStringLiteral("/opt/ventora/helpComSet.html");

TEST(HelpPage, WithoutAViewerAMessageNamesThePage) {
    NoViewerOnThePath environment;
    ScriptedDialogs dialogs;
    ScopedDialogs scoped(dialogs);
    EXPECT_FALSE(AppPaths::openDocument(kHelpPage));
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].prompt,
              QStringLiteral("No viewer could be started for the help page %1.")
                  .arg(QDir::toNativeSeparators(kHelpPage)));
}

TEST(HelpPage, AViewerGetsThePageAndNothingIsSaid) {
    Viewer viewer;
    ScriptedDialogs dialogs;
    ScopedDialogs scoped(dialogs);
    EXPECT_TRUE(AppPaths::openDocument(kHelpPage));
    EXPECT_EQ(viewer.urls, QList<QUrl>{QUrl::fromLocalFile(kHelpPage)});
    EXPECT_TRUE(dialogs.questions().empty());
}

}  // namespace

#include "HelpPageTest.moc"
