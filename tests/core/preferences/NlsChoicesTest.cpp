#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/preferences/DateTimeMask.h"
#include "core/preferences/DisplayFormats.h"
#include "core/services/SessionNlsServices.h"

#include <gtest/gtest.h>

namespace {

class FixedSessionNls : public SessionNlsServices
{
public:
    std::optional<QString> NlsDateFormat() override { return QStringLiteral("DD-MON-RRRR"); }
};

TEST(NlsChoicesTest, OracleFormatNeedsTheMainSessionAndTurnsRYearsIntoY)
{
    QStringList shown;
    Messages::install([&shown](const MessageRequest &request) {
        shown << request.text;
        return int(mrOk);
    });
    EXPECT_THROW(NlsDateMaskOracleFormat(), SilentAbort);
    EXPECT_EQ(shown, QStringList{QStringLiteral("You haven't connected to database")});

    SessionNls::install(std::make_unique<FixedSessionNls>());
    EXPECT_EQ(NlsDateMaskOracleFormat(), QStringLiteral("DD-MON-YYYY"));
    SessionNls::install(nullptr);
    Messages::install({});
}

TEST(NlsChoicesTest, WindowsFormatIsTheLocalesOwnWithItsSeparator)
{
    DisplayFormats::instance().apply(nlsDisplayMasks(QStringLiteral("yyyy/mm/dd"), QStringLiteral("hh:nn")));
    const QString separator = DateTimeMask::dateSeparator();
    EXPECT_EQ(NlsDateMaskUserDefined(), QStringLiteral("yyyy%1mm%1dd").arg(separator));
    EXPECT_EQ(NlsDateMaskWindowsFormat(),
              QString(DisplayFormats::instance().originalShortDateFormat()).replace(u'/', separator));
    EXPECT_EQ(NlsTimeMaskWindowsFormat(), DisplayFormats::instance().originalLongTimeFormat());
}

} // namespace
