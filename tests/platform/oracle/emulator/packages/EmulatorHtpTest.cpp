#include "../EmulatorFixture.h"

namespace {

// What a test window sends: the toolkit's empty CGI environment, then the page joined from its lines.
const QString kStart = QStringLiteral("begin if owa.num_cgi_vars is null then owa.num_cgi_vars := 0; end if; end;");
const QString kRead = QStringLiteral("declare\n"
                                     "  ln integer := 99999999;\n"
                                     "  l_Page htp.htbuf_arr;\n"
                                     "begin\n"
                                     "  :o := '';\n"
                                     "  owa.get_page(l_Page, ln);\n"
                                     "  FOR i IN 1 .. ln\n"
                                     "  LOOP\n"
                                     "    :o := :o || l_Page(i);\n"
                                     "  END LOOP;\n"
                                     "end;");

} // namespace

class EmulatorHtpTest : public EmulatorFixture
{
protected:
    QString page()
    {
        auto cursor = connection->createCursor();
        cursor->prepare(kRead);
        std::vector<BindValue> binds(1);
        binds[0].name = QStringLiteral("o");
        binds[0].type = OracleType::Clob;
        binds[0].direction = BindDirection::Out;
        cursor->execute(binds);
        return binds[0].value.toString();
    }
};

TEST_F(EmulatorHtpTest, APageBuiltWithHtpIsReadBackOnceAndTheCgiCountIsASessionVariable)
{
    exec(kStart);
    exec(QStringLiteral("begin htp.p('<b>Hi</b>'); htp.prn('a'); htp.print('b'); "
                        "if owa.num_cgi_vars = 0 then htp.prn('zero'); end if; end;"));
    EXPECT_EQ(page(), "<b>Hi</b>\nab\nzero");
    EXPECT_EQ(page(), "");
    exec(kStart); // set already: the block leaves it alone
    exec(QStringLiteral("begin owa.num_cgi_vars := owa.num_cgi_vars + 2; htp.p(owa.num_cgi_vars); end;"));
    EXPECT_EQ(page(), "2\n");

    auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    auto cursor = other->createCursor();
    cursor->prepare(QStringLiteral("begin htp.p(nvl(to_char(owa.num_cgi_vars), 'none')); end;"));
    std::vector<BindValue> none;
    cursor->execute(none);
    EXPECT_EQ(page(), "") << "the other session's page is its own";
}
