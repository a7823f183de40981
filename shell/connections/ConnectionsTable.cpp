#include "shell/connections/ConnectionsTable.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/files/SettingsDir.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace {

namespace F {
const QString ID = QStringLiteral("ID");
const QString username = QStringLiteral("username");
const QString password = QStringLiteral("password");
const QString database = QStringLiteral("database");
const QString mode = QStringLiteral("mode");
const QString note = QStringLiteral("note");
const QString favorit = QStringLiteral("favorit");
const QString savepassword = QStringLiteral("savepassword");
const QString type = QStringLiteral("type");
const QString ConnType = QStringLiteral("ConnType");
const QString RowColor = QStringLiteral("RowColor");
const QString Host = QStringLiteral("Host");
const QString Port = QStringLiteral("Port");
const QString ServiceName = QStringLiteral("ServiceName");
const QString SnOrSID = QStringLiteral("SnOrSID");
const QString DBAndDirect = QStringLiteral("DBAndDirect");
const QString LastConnection = QStringLiteral("LastConnection");
const QString ProtectDropCommand = QStringLiteral("ProtectDropCommand");
const QString ProtectExecProgWnd = QStringLiteral("ProtectExecProgWnd");
const QString ProtectExecSQLTestWnd = QStringLiteral("ProtectExecSQLTestWnd");
const QString PasswordKeyCheck = QStringLiteral("PasswordKeyCheck");
} // namespace F

const QList<FieldDef> &connectionFields()
{
    static const QList<FieldDef> fields{
        {F::ID, FieldKind::AutoInc},
        {F::username, FieldKind::String, 255},
        {F::password, FieldKind::String, 255},
        {F::database, FieldKind::String, 255},
        {F::mode, FieldKind::String, 255},
        {F::note, FieldKind::String, 500},
        {F::favorit, FieldKind::Boolean},
        {F::savepassword, FieldKind::Boolean},
        {F::type, FieldKind::String, 255},
        {F::ConnType, FieldKind::Integer},
        {F::RowColor, FieldKind::Integer},
        {F::Host, FieldKind::String, 100},
        {F::Port, FieldKind::String, 30},
        {F::ServiceName, FieldKind::String, 100},
        {F::SnOrSID, FieldKind::Integer},
        {F::DBAndDirect, FieldKind::String, 200},
        {F::LastConnection, FieldKind::DateTime},
        {F::ProtectDropCommand, FieldKind::Integer},
        {F::ProtectExecProgWnd, FieldKind::Integer},
        {F::ProtectExecSQLTestWnd, FieldKind::Integer},
        // Which password key the row's password needs; older readers skip the field.
        {F::PasswordKeyCheck, FieldKind::String, 16},
    };
    return fields;
}

QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QString ConnectionsTable::defaultFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("connections.xml");
}

ConnectionsTable::ConnectionsTable(QString fileName, QObject *parent)
    : QObject(parent)
    , m_fileName(std::move(fileName))
    , m_table(std::make_unique<MemTable>())
{
    m_table->setObjectName(QStringLiteral("MT_Connections"));
    for (const FieldDef &def : connectionFields())
        m_table->addField(def);
    m_table->setHandler(DataSetEvent::BeforePost, [this](DataSet &) { fillCalculatedFields(); });
    m_table->open();
}

ConnectionsTable::~ConnectionsTable() = default;

void ConnectionsTable::load()
{
    const int recNo = m_table->recNo();
    TMemTableEhHelper::LoadFromXMLFile(*m_table, m_fileName);
    {
        // The calculated columns of a file are recomputed, whatever it holds.
        const HandlersDetached quiet(*m_table, {DataSetEvent::BeforeScroll, DataSetEvent::AfterScroll});
        for (int row = 1; row <= m_table->recordCount(); ++row) {
            m_table->setRecNo(row);
            m_table->edit();
            fillCalculatedFields();
            TMemTableEhHelper::SettlePendingEdit(*m_table);
        }
    }
    m_known = FileSignature::of(m_fileName);
    ensureDemoRow();
    if (recNo > 0 && recNo <= m_table->recordCount())
        m_table->setRecNo(recNo);
    else
        m_table->first();
    Q_EMIT changed();
}

void ConnectionsTable::save()
{
    TMemTableEhHelper::SaveToXMLFile(*m_table, m_fileName, FileAccess::OwnerOnly);
    m_known = FileSignature::of(m_fileName);
    Q_EMIT changed();
}

void ConnectionsTable::saveChange()
{
    try {
        save();
    } catch (...) {
        // A change the file did not take is not shown as stored, nor written by a later save.
        const int id = current().id;
        // Reading a file replaces the rows; a missing one leaves them, so they go first.
        if (!QFile::exists(m_fileName))
            m_table->emptyTable();
        try {
            load();
        } catch (const std::exception &) {
            // A damaged file: the rows stay as they are, as when it was read.
        }
        locateId(id);
        throw;
    }
}

bool ConnectionsTable::takeRowsOfTheFile()
{
    if (FileSignature::of(m_fileName) == m_known)
        return true;
    const int id = m_table->isEmpty() ? 0 : current().id;
    try {
        load();
    } catch (const std::exception &) {
        // A damaged file: the change goes over the rows this table holds, as before.
        return true;
    }
    return id == 0 || locateId(id);
}

int ConnectionsTable::count() const
{
    return m_table->recordCount();
}

ConnectionRecord ConnectionsTable::current() const
{
    return m_table->isEmpty() ? ConnectionRecord{} : recordAt(m_table->recNo() - 1);
}

ConnectionRecord ConnectionsTable::recordAt(int row) const
{
    const auto value = [this, row](const QString &name) { return m_table->valueAt(row, m_table->fieldByName(name).index()); };
    ConnectionRecord record;
    record.id = value(F::ID).toInt();
    record.userName = value(F::username).toString();
    record.password = StoredPassword(value(F::password).toString(), value(F::PasswordKeyCheck).toString());
    record.database = value(F::database).toString();
    record.mode = value(F::mode).toString();
    record.note = value(F::note).toString();
    record.favorit = value(F::favorit).toBool();
    record.type = value(F::type).toString();
    record.connType = value(F::ConnType).toInt();
    if (const QVariant color = value(F::RowColor); !color.isNull())
        record.rowColor = color.toInt();
    record.host = value(F::Host).toString();
    record.port = value(F::Port).toString();
    record.serviceName = value(F::ServiceName).toString();
    record.sid = value(F::SnOrSID).toInt() == 1;
    record.lastConnection = value(F::LastConnection).toDateTime();
    record.protection.ProtDropCmd = value(F::ProtectDropCommand).toInt();
    record.protection.ProtExecProgWnd = value(F::ProtectExecProgWnd).toInt();
    record.protection.ProtExecSQLTestWnd = value(F::ProtectExecSQLTestWnd).toInt();
    return record;
}

QList<ConnectionRecord> ConnectionsTable::records() const
{
    QList<ConnectionRecord> result;
    for (int row = 0; row < count(); ++row)
        result.append(recordAt(row));
    return result;
}

bool ConnectionsTable::locateId(int id)
{
    return m_table->locate(F::ID, id);
}

int ConnectionsTable::saveRecord(const ConnectionRecord &record, bool asNewRow)
{
    // A row another instance deleted meanwhile keeps this edit as a row of its own.
    if (!takeRowsOfTheFile())
        asNewRow = true;
    // The built-in demo row keeps its kind whatever is edited, and no other row takes that kind;
    // a copy reaches the demo database by its name.
    ConnectionRecord row = record;
    if (!asNewRow && !m_table->isEmpty() && current().connType == ckDemo)
        row.connType = ckDemo;
    else if (row.connType == ckDemo)
        row.connType = ckTns;
    if (asNewRow)
        m_table->append();
    else
        m_table->edit();
    try {
        writeRow(row);
        m_table->post();
    } catch (...) {
        TMemTableEhHelper::CancelIfEdit(*m_table);
        throw;
    }
    saveChange();
    return current().id;
}

int ConnectionsTable::storeConnected(const ConnectionRecord &record)
{
    const auto same = [&record](const ConnectionRecord &stored) {
        const auto equal = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
        if (stored.isDirect() != record.isDirect() || !equal(stored.userName, record.userName))
            return false;
        return record.isDirect() ? equal(stored.host, record.host) && equal(stored.port, record.port)
                                 : equal(stored.database, record.database);
    };
    takeRowsOfTheFile();
    const QList<ConnectionRecord> stored = records();
    const auto match = std::find_if(stored.begin(), stored.end(), same);
    if (match == stored.end())
        return saveRecord(record, true);
    // What the logon gave; the row's note, type, colour and protection levels stay as the user set them.
    ConnectionRecord row = *match;
    row.userName = record.userName;
    row.password = record.password;
    row.mode = record.mode;
    if (record.isDirect()) {
        row.host = record.host;
        row.port = record.port;
        row.serviceName = record.serviceName;
        row.sid = record.sid;
    } else {
        row.database = record.database;
    }
    m_table->setRecNo(int(match - stored.begin()) + 1);
    return saveRecord(row, false);
}

int ConnectionsTable::cloneCurrent()
{
    ConnectionRecord copy = current();
    copy.lastConnection = {};
    return saveRecord(copy, true);
}

void ConnectionsTable::deleteCurrent()
{
    if (m_table->isEmpty() || !takeRowsOfTheFile())
        return;
    m_table->deleteRecord();
    saveChange();
}

void ConnectionsTable::addConnectionInfo(int id)
{
    takeRowsOfTheFile();
    if (!locateId(id))
        return;
    m_table->edit();
    m_table->fieldByName(F::LastConnection).setValue(QDateTime::currentDateTime());
    m_table->post();
    saveChange();
}

QStringList ConnectionsTable::typeList() const
{
    QStringList types{QStringLiteral("Development"), QStringLiteral("Test"), QStringLiteral("Production")};
    QSet<QString> seen;
    for (const QString &type : std::as_const(types))
        seen.insert(type.toLower());
    for (const ConnectionRecord &record : records()) {
        const QString type = record.type.trimmed();
        if (!type.isEmpty() && !seen.contains(type.toLower())) {
            seen.insert(type.toLower());
            types.append(type);
        }
    }
    return types;
}

QString ConnectionsTable::DemoPassword()
{
    return Preferences().text(QStringLiteral("DemoDatabasePassword"));
}

void ConnectionsTable::ensureDemoRow()
{
    // Files of earlier versions may hold several demo rows: the first stays the built-in one.
    const int connTypeField = m_table->fieldByName(F::ConnType).index();
    bool found = false;
    for (int row = 0; row < count(); ++row) {
        if (m_table->valueAt(row, connTypeField).toInt() != ckDemo)
            continue;
        if (found) {
            m_table->setRecNo(row + 1);
            m_table->edit();
            m_table->fieldByName(F::ConnType).setValue(int(ckTns));
            m_table->post();
        }
        found = true;
    }
    if (found)
        return;
    ConnectionRecord demo;
    demo.userName = QString::fromLatin1(DemoDatabase::UserName);
    demo.password = CodePassw(DemoPassword());
    demo.database = QString::fromLatin1(DemoDatabase::ServerName);
    demo.connType = ckDemo;
    demo.type = QStringLiteral("Demo");
    demo.note = QStringLiteral("Built-in demo database");
    m_table->append();
    writeRow(demo);
    m_table->post();
}

void ConnectionsTable::writeRow(const ConnectionRecord &record)
{
    MemTable &t = *m_table;
    if (t.state() == DataSetState::Insert || t.fieldByName(F::ID).isNull())
        t.fieldByName(F::ID).setValue(nextId());
    t.fieldByName(F::username).setValue(record.userName);
    t.fieldByName(F::password).setValue(nullIfEmpty(record.password.text()));
    t.fieldByName(F::PasswordKeyCheck).setValue(nullIfEmpty(record.password.keyCheck()));
    t.fieldByName(F::database).setValue(record.database);
    t.fieldByName(F::mode).setValue(record.mode);
    t.fieldByName(F::note).setValue(nullIfEmpty(record.note));
    t.fieldByName(F::favorit).setValue(record.favorit);
    t.fieldByName(F::type).setValue(nullIfEmpty(record.type));
    t.fieldByName(F::ConnType).setValue(record.connType);
    t.fieldByName(F::RowColor).setValue(record.rowColor ? QVariant(*record.rowColor) : QVariant());
    t.fieldByName(F::Host).setValue(record.host);
    t.fieldByName(F::Port).setValue(record.port);
    t.fieldByName(F::ServiceName).setValue(record.serviceName);
    t.fieldByName(F::SnOrSID).setValue(record.sid ? 1 : 0);
    t.fieldByName(F::LastConnection).setValue(record.lastConnection.isValid() ? QVariant(record.lastConnection) : QVariant());
    t.fieldByName(F::ProtectDropCommand).setValue(record.protection.ProtDropCmd);
    t.fieldByName(F::ProtectExecProgWnd).setValue(record.protection.ProtExecProgWnd);
    t.fieldByName(F::ProtectExecSQLTestWnd).setValue(record.protection.ProtExecSQLTestWnd);
}

void ConnectionsTable::fillCalculatedFields()
{
    MemTable &t = *m_table;
    t.fieldByName(F::savepassword).setValue(!t.fieldByName(F::password).asString().isEmpty());
    const QString server = GetDatabaseString(int(t.fieldByName(F::ConnType).asInteger()), t.fieldByName(F::database).asString(),
                                             t.fieldByName(F::Host).asString(), t.fieldByName(F::Port).asString(),
                                             t.fieldByName(F::ServiceName).asString(), t.fieldByName(F::SnOrSID).asInteger() == 1);
    t.fieldByName(F::DBAndDirect).setValue(server);
}

int ConnectionsTable::nextId() const
{
    int highest = 0;
    const int idField = m_table->fieldByName(F::ID).index();
    for (int row = 0; row < m_table->recordCount(); ++row)
        highest = std::max(highest, m_table->valueAt(row, idField).toInt());
    return highest + 1;
}
