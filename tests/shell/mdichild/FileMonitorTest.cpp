#include "shell/dialogs/SharedFileDialog.h"
#include "shell/mdichild/TFileInfo.h"
#include "shell/mdichild/TFrmFileChanged.h"
#include "tests/shell/mdichild/TaskWindowFixture.h"

#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using GuiTest::waitFor;

// A task window showing a file's text, as a script window will.
class FileWindow : public ProbeWindow, public WatchedFileOwner
{
public:
    explicit FileWindow(const QString &fileName)
        : ProbeWindow(QStringLiteral("file"), cftNone)
        , fileInfo(*this, this)
    {
        LoadFromFile(fileName, 0);
        fileInfo.SetFileName(fileName);
    }

    QWidget &watchingWindow() override { return *this; }
    void LoadFromFile(const QString &fileName, int) override
    {
        QFile file(fileName);
        text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        edited = false;
    }
    QString watchedText(int) const override { return text; }
    bool hasUnsavedEdits(int) const override { return edited; }

    TFileInfo fileInfo;
    QString text;
    bool edited = false;
};

class FileMonitorTest : public TaskWindowFixture
{
protected:
    void SetUp() override
    {
        TaskWindowFixture::SetUp();
        fileName = folder.filePath(QStringLiteral("report.sql"));
        write(QByteArray("select 1 from dual"), 0);
        watching = new FileWindow(fileName);
        watching->ShowInMainWindow();
        other = openWindow(QStringLiteral("other"), cftNone);
    }

    void TearDown() override
    {
        vFilesDialogShowing = false;
        TaskWindowFixture::TearDown();
    }

    // Writes the file as another program would, its time stamp `secondsLater` after the first.
    void write(const QByteArray &content, int secondsLater)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Written out before the time stamp is set, or closing would stamp it again with the clock.
        ASSERT_TRUE(file.flush());
        file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addSecs(secondsLater),
                         QFileDevice::FileModificationTime);
    }

    // Activates the watching window; the question, when it comes, gets `answer`.
    void activateWatching(QDialog::DialogCode answer = QDialog::Rejected)
    {
        auto *poll = new QTimer(main.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answer] {
            if (auto *dialog = GuiTest::findTopLevel<TFrmFileChanged>()) {
                questions.append(dialog->LabelMsg()->text());
                dialog->done(answer);
                poll->stop();
            }
        });
        poll->start(10);
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(watching->parentWidget()));
        QApplication::processEvents();
        delete poll;
    }

    QTemporaryDir folder;
    QString fileName;
    FileWindow *watching = nullptr;
    ProbeWindow *other = nullptr;
    QStringList questions;
};

struct ChangeCase
{
    const char *name;
    bool autoReload;
    bool unsavedEdits;
    QDialog::DialogCode answer;
    bool asked;
    bool reloaded;
};

TEST_F(FileMonitorTest, AnOutsideChangeIsReloadedOrAskedAbout)
{
    const ChangeCase cases[] = {
        {"ask, yes", false, false, QDialog::Accepted, true, true},
        {"ask, no", false, false, QDialog::Rejected, true, false},
        {"automatic", true, false, QDialog::Rejected, false, true},
        // Unsaved edits are never thrown away without a question.
        {"automatic over edits", true, true, QDialog::Rejected, true, false},
        {"automatic over edits, yes", true, true, QDialog::Accepted, true, true},
    };
    int stamp = 0;
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        Preferences().setBoolean(QStringLiteral("CBAutoReloadUpdatedFileWithoutDialog"), c.autoReload);
        watching->LoadFromFile(fileName, 0);
        watching->edited = c.unsavedEdits;
        const QByteArray content = QByteArray("select ") + QByteArray::number(++stamp) + " from dual";
        write(content, stamp);

        activateWatching(c.answer);
        EXPECT_EQ(questions, c.asked ? QStringList{QStringLiteral("report.sql timestamp has changed.")} : QStringList());
        EXPECT_EQ(watching->text == QString::fromUtf8(content), c.reloaded);
        // Seen once, the change is not asked about again.
        questions.clear();
        activateWatching(c.answer);
        EXPECT_THAT(questions, ::testing::IsEmpty());
    }
}

TEST_F(FileMonitorTest, OwnWritesDialogsAndDeletionAreHandledQuietly)
{
    // The program's own save.
    write(QByteArray("saved by us"), 10);
    watching->fileInfo.FalseChanged();
    activateWatching();
    EXPECT_THAT(questions, ::testing::IsEmpty());

    // Nothing is checked while the program's file dialog is open; afterwards the change is seen.
    write(QByteArray("changed"), 20);
    vFilesDialogShowing = true;
    activateWatching();
    EXPECT_THAT(questions, ::testing::IsEmpty());
    vFilesDialogShowing = false;
    activateWatching();
    EXPECT_EQ(questions.size(), 1);

    // A deleted file is reported once.
    ASSERT_TRUE(QFile::remove(fileName));
    activateWatching();
    activateWatching();
    EXPECT_EQ(messages.count(QStringLiteral("File to watch doesn't exist")), 1);
}

TEST_F(FileMonitorTest, AWriteSeenByTheWatcherReloadsTheActiveWindow)
{
    Preferences().setBoolean(QStringLiteral("CBAutoReloadUpdatedFileWithoutDialog"), true);
    // The watcher acts only while the program is the active application.
    main->show();
    main->activateWindow();
    ASSERT_TRUE(waitFor([] { return QApplication::applicationState() == Qt::ApplicationActive; }));
    activateWatching();
    write(QByteArray("select 42 from dual"), 30);
    EXPECT_TRUE(waitFor([this] { return watching->text == QStringLiteral("select 42 from dual"); }));
}

} // namespace
