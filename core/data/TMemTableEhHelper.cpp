/*
 * Moves memory-table rows to and from XML files and other data sets, and wraps common state
 * changes of a data set. Saving runs from the table through MemTableXmlText to WriteFileWhole;
 * loading runs from the raw bytes through DecodeTextFileBytes to ReadMemTableXmlText. Both settle
 * a pending edit first.
 */
#include "core/data/TMemTableEhHelper.h"

#include "core/data/MemTableXml.h"
#include "core/data/ShowingErrors.h"
#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "platform/data/MemTable.h"

#include <QFile>

namespace {

void requireFileName(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        throw Error(QStringLiteral("FileName is empty"));
}

} // namespace

void TMemTableEhHelper::SaveToXMLFile(MemTable &table, const QString &fileName, FileAccess access)
{
    // Tested before the name, so a closed table with a blank file name returns quietly instead of
    // throwing.
    if (!table.isActive() || table.fieldCount() == 0)
        return;
    requireFileName(fileName);
    SettlePendingEdit(table);
    WriteFileWhole(fileName, MemTableXmlText(table).toUtf8(), access);
}

void TMemTableEhHelper::LoadFromXMLFile(MemTable &table, const QString &fileName)
{
    requireFileName(fileName);
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got and reports no failure itself; without this test a broken
    // read would be parsed as a damaged file.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, file.errorString()));
    file.close();

    SettlePendingEdit(table);
    HandlersDetached detached(table, {DataSetEvent::BeforePost, DataSetEvent::BeforeScroll, DataSetEvent::AfterScroll});
    try {
        ReadMemTableXmlText(table, DecodeTextFileBytes(bytes), fileName);
    } catch (const Error &error) {
        const QString copy = fileName + QStringLiteral(".damaged");
        // QFile::copy does not overwrite, so a copy left by an earlier failure has to go first.
        QFile::remove(copy);
        // Without a copy the original error is rethrown as it is, so the message does not name a
        // file that was not made.
        if (!QFile::copy(fileName, copy))
            throw;
        throw Error(error.message() + QStringLiteral(" A copy was kept as \"%1\".").arg(copy));
    }
}

void TMemTableEhHelper::OpenSafe(DataSet &dataSet)
{
    RunShowingErrors([&dataSet] { dataSet.open(); });
}

void TMemTableEhHelper::OpenIfClose(DataSet &dataSet)
{
    if (!dataSet.isActive())
        dataSet.open();
}

void TMemTableEhHelper::PostIfEdit(DataSet &dataSet)
{
    if (dataSet.isEditing())
        dataSet.post();
}

void TMemTableEhHelper::CancelIfEdit(DataSet &dataSet)
{
    if (dataSet.isEditing())
        dataSet.cancel();
}

int TMemTableEhHelper::ActiveRecNo(const DataSet &dataSet)
{
    return dataSet.isActive() ? dataSet.recNo() : -1;
}

void TMemTableEhHelper::CloseAndCreateDataSet(MemTable &table)
{
    table.close();
    table.open();
}

void TMemTableEhHelper::LoadFromDS(MemTable &table, DataSet &source)
{
    // Runs before the source is looked at, so a closed source leaves the table open and empty.
    CloseAndCreateDataSet(table);
    if (!source.isActive())
        return;
    HandlersDetached ownHandlers(table, {DataSetEvent::BeforeScroll, DataSetEvent::AfterScroll});
    HandlersDetached sourceHandlers(source, {DataSetEvent::BeforeScroll, DataSetEvent::AfterScroll});
    table.loadFromDataSet(source);
}

void TMemTableEhHelper::SettlePendingEdit(DataSet &dataSet)
{
    if (!dataSet.isEditing())
        return;
    // An edit without changes is cancelled, so merely entering edit mode does not post a record.
    if (dataSet.isModified())
        dataSet.post();
    else
        dataSet.cancel();
}
