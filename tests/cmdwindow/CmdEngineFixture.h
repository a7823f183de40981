/*
 * Sets up everything the console engine needs without a window: an emulated database reached
 * through the driver registry, a console that keeps plain lines, and a host that answers at once.
 * A test hands a script to paste(), the engine runs it on the shared session, writes to the
 * console and turns to the host for names, edited text and logons. The logon must succeed before
 * the engine is built, and the engine goes before the session is disconnected. Console lines also
 * drive the Break helper, which watches them for its cue.
 */
#pragma once

#include "cmdwindow/CmdConsole.h"
#include "cmdwindow/CmdHost.h"
#include "cmdwindow/TCmdEngine.h"
#include "core/objects/ObjectKinds.h"
#include "platform/data/Field.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/OracleSession.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The answer to "select 'slow' ..." (one row "slow"), given only after ten seconds or a break.
inline ScriptedResponse slowQueryResponse()
{
    ScriptedResponse slow;
    slow.pattern = QRegularExpression(QStringLiteral("'slow'"));
    slow.columns = QStringList{QStringLiteral("X")};
    slow.rows = {{QStringLiteral("slow")}};
    slow.delayMs = 10000;
    return slow;
}

// The console as lines of text, with the texts marked as errors.
class TextConsole : public CmdConsole
{
public:
    void appendLines(const QByteArray &text) override
    {
        // Text ending in a line feed adds an empty last line, so joining the lines again restores
        // it exactly. The callback comes after the append and runs on the thread that writes.
        for (const QString &line : QString::fromUtf8(text).split(u'\n')) {
            lines.append(line);
            if (onLine)
                onLine(line);
        }
    }
    void replaceLastLine(const QString &text) override
    {
        // Only a pending line is replaced; a finished one stays and the new text goes below it.
        if (!lines.isEmpty() && IsPendingConsoleLine(lines.constLast()))
            lines.removeLast();
        appendLines(ConsoleLinesUtf8(text));
    }
    // Takes the last characters of the whole text, line feeds included, so it must be called
    // before anything else is printed.
    void markError(int length) override { errors.append(text().right(length)); }
    void clear() override { lines.clear(); }
    QString text() const { return lines.join(u'\n'); }

    QStringList lines;
    QStringList errors;
    std::function<void(const QString &line)> onLine;
};

// The window's part, answered at once: names resolve through the dictionary, logons go to the session.
class DirectHost : public CmdHost
{
public:
    explicit DirectHost(OracleSession &session)
        : m_session(session)
    {
    }

    ResolvedObject resolveObject(const QString &name) override
    {
        OracleQuery query(&m_session);
        // Objects of the current user sort first and only the first row is read, so they win over
        // others of the same name. With no match, the object is returned as constructed.
        query.setSql(QStringLiteral("select owner, object_name, object_type from all_objects where object_name = "
                                    "upper(:n) order by decode(owner, user, 0, 1)"));
        BindValue &bind = query.paramByName(QStringLiteral("n"));
        bind.type = OracleType::String;
        bind.value = name;
        query.open();
        ResolvedObject object;
        if (!query.isEmpty()) {
            object.owner = query.field(0).asString();
            object.name = query.field(1).asString();
            object.type = GetObjectTypeFromText(query.field(2).asString());
        }
        return object;
    }
    bool editText(QString &text) override
    {
        // A null text means the edit was cancelled, which is the default. An empty but non-null
        // one counts as edited.
        if (editedText.isNull())
            return false;
        text = editedText;
        return true;
    }
    bool openObject(const QString &verb, const ResolvedObject &object) override
    {
        opened.append(verb + u' ' + object.name);
        return true;
    }
    void connectSession(const ConnectParams &params) override
    {
        // The old logon ends before the parameters change. The session object stays the same, so
        // references to it remain valid.
        m_session.disconnect();
        m_session.setConnectParams(params);
        m_session.connect();
    }
    void disconnectSession() override { m_session.disconnect(); }
    void settingsChanged() override { ++settingsChanges; }

    QString editedText;
    QStringList opened;
    int settingsChanges = 0;

private:
    OracleSession &m_session;
};

// SCOTT logged on to an emulated database "DEMO" holding DEPT (two rows) and EMP; a fresh engine on
// that session, its console as text.
class CmdEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = EmulatorDatabase::createInMemory();
        // The lowest work factor keeps password hashing short, since every test creates this user
        // anew.
        database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        auto driver = std::make_shared<EmulatorDriver>();
        driver->addDatabase(QStringLiteral("DEMO"), database);
        // Must precede connect(), which finds the driver by the name in the parameters.
        DriverRegistry::registerDriver(driver);
        ConnectParams params;
        params.driver = QString::fromLatin1(EmulatorDriver::Name);
        params.userName = QStringLiteral("SCOTT");
        params.password = QStringLiteral("tiger");
        params.server = QStringLiteral("demo");
        session.setConnectParams(params);
        session.connect();
        // The closing commit lets tests start without an open transaction.
        for (const char *sql : {"create table dept (deptno number(2) primary key, dname varchar2(14), loc varchar2(13))",
                                "comment on column dept.dname is 'Department name'",
                                "insert into dept values (10, 'ACCOUNTING', 'NEW YORK')",
                                "insert into dept values (20, 'RESEARCH', null)", "commit"})
            run(QString::fromLatin1(sql));
        host = std::make_unique<DirectHost>(session);
        engine = std::make_unique<TCmdEngine>(session, console, *host);
        engine->ShowStart();
        // Drops the start-up text so that a test sees only its own output.
        console.lines.clear();
    }

    void TearDown() override
    {
        // The engine was built on this session, so it goes first.
        engine.reset();
        session.disconnect();
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    void run(const QString &sql)
    {
        OracleQuery query(&session);
        query.setSql(sql);
        query.execute();
    }

    // Runs a pasted script and returns what it printed.
    QString paste(const QString &script)
    {
        // Errors are kept, so a test can collect them over several pastes.
        console.lines.clear();
        engine->RumCmdMain(script, false);
        return console.text();
    }

    // Runs the script and presses Break once a console line holds `seen`, and again until the run has
    // ended, so that the test never depends on the moment the call starts.
    QString pasteAndBreakAfter(const QString &script, const QString &seen)
    {
        // Both flags are shared between the pasting thread and the breaker, hence atomic.
        std::atomic<bool> shown = false;
        std::atomic<bool> finished = false;
        console.onLine = [&shown, seen](const QString &line) {
            if (line.contains(seen))
                shown = true;
        };
        std::thread breaker([&] {
            // The cue has to appear in the output: only then does the thread move on to the loop
            // that `finished` ends.
            while (!shown)
                std::this_thread::yield();
            while (!finished) {
                engine->BreakExec();
                std::this_thread::yield();
            }
        });
        const QString text = paste(script);
        // Set before join(), which would otherwise wait for a loop that never stops.
        finished = true;
        breaker.join();
        // The callback refers to the local `shown` and must not outlive this call.
        console.onLine = {};
        return text;
    }

    std::shared_ptr<EmulatorDatabase> database;
    // Declared before host and engine, which refer to it, so it is destroyed after them.
    OracleSession session;
    TextConsole console;
    std::unique_ptr<DirectHost> host;
    std::unique_ptr<TCmdEngine> engine;
    QTemporaryDir folder;
};
