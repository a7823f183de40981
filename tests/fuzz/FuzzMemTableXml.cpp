// The memory-table XML of the settings tables (hot keys, folders, file kinds) and of connections.xml.
#include "FuzzSupport.h"

#include "core/data/MemTableXml.h"
#include "platform/data/MemTable.h"

#include <exception>
#include <memory>

namespace {

std::unique_ptr<MemTable> tableOfEveryKind()
{
    auto table = std::make_unique<MemTable>();
    const FieldDef fields[] = {
        {QStringLiteral("ID"), FieldKind::AutoInc},          {QStringLiteral("Name"), FieldKind::String, 40},
        {QStringLiteral("Note"), FieldKind::Memo},           {QStringLiteral("Count"), FieldKind::Integer},
        {QStringLiteral("Big"), FieldKind::LargeInt},        {QStringLiteral("Amount"), FieldKind::Float},
        {QStringLiteral("Exact"), FieldKind::BCD},           {QStringLiteral("Flag"), FieldKind::Boolean},
        {QStringLiteral("Day"), FieldKind::Date},            {QStringLiteral("Hour"), FieldKind::Time},
        {QStringLiteral("Stamp"), FieldKind::DateTime},
    };
    for (const FieldDef &field : fields)
        table->addField(field);
    table->open();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    const std::unique_ptr<MemTable> table = tableOfEveryKind();
    try {
        ReadMemTableXmlText(*table, fuzzText(data, size), QStringLiteral("fuzz.xml"));
    } catch (const std::exception &) {
        return 0; // a damaged file is refused; refusing is all that is asked
    }
    // A file the program accepted is written so that it reads back the same.
    const QString written = MemTableXmlText(*table);
    const std::unique_ptr<MemTable> again = tableOfEveryKind();
    ReadMemTableXmlText(*again, written, QStringLiteral("written.xml"));
    FUZZ_CHECK(again->recordCount() == table->recordCount());
    FUZZ_CHECK(MemTableXmlText(*again) == written);
    return 0;
}
