/*
 * Checks IniFile against real files by comparing both the values it returns and the exact bytes it
 * leaves on disk. The fixture gives each test its own temporary folder; writeRaw puts a file
 * there, an IniFile on the same path reads or edits it, and readRaw fetches the result. Edits are
 * expected on disk as soon as the call returns, since no test saves or closes anything first. The
 * recurring rule is that an edit touches just the lines it concerns: comments, stray lines, line
 * endings, spelling and encoding stay as they were.
 */
#include <gtest/gtest.h>

#include "rtl/Exception.h"
#include "rtl/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rtl;

namespace
{

class IniFileTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("Textos.ini")); }

    // The ASSERT leaves this helper, not the calling test. The file is closed when the helper
    // returns, so the bytes are on disk before an IniFile looks at them.
    void writeRaw(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The marker text keeps a file that cannot be opened apart from an empty one.
    QByteArray readRaw() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

// A file as people and other programs leave them: comments, blank lines,
// lines that are no key, blanks around "=", CR LF endings, a repeated key
// and no line break at the end.
const QByteArray kForeignFile = "; Configuración de la suite\r\n"
                                "\r\n"
                                "[FormatoFechaServidor]\r\n"
                                "Formato = yyyy-mm-dd\r\n"
                                "una línea sin igual\r\n"
                                "Formato=segundo\r\n"
                                "; comentario antes de CORREO\r\n"
                                "[CORREO]\r\n"
                                "SERVIDOR=smtp.lurien.local\r\n"
                                "PORT=25\r\n"
                                "\r\n"
                                "; final sin salto";

TEST_F(IniFileTest, ChangingOneKeyRewritesOnlyItsLine)
{
    writeRaw(kForeignFile);
    IniFile ini(path());
    // Section and key are given in another case than the file uses. The line is found all the same
    // and keeps its own spelling and the blanks around "=". Of the two Formato lines the first one
    // changes, and "Formato=segundo" stays.
    ini.writeString(QStringLiteral("formatofechaservidor"), QStringLiteral("FORMATO"),
                    QStringLiteral("dd/mm/yyyy"));
    QByteArray expected = kForeignFile;
    expected.replace("Formato = yyyy-mm-dd", "Formato = dd/mm/yyyy");
    EXPECT_EQ(readRaw(), expected);
}

TEST_F(IniFileTest, NewKeyGoesAfterTheSectionsLastKeyAndNewSectionAtTheEnd)
{
    writeRaw(kForeignFile);
    IniFile ini(path());
    ini.writeString(QStringLiteral("CORREO"), QStringLiteral("USETLS"), QStringLiteral("S"));
    ini.writeString(QStringLiteral("PASSWORD"), QStringLiteral("CLASS"), QStringLiteral("x"));
    QByteArray expected = kForeignFile;
    // The new key goes straight after PORT=25, ahead of the blank line and comment that end the
    // section.
    expected.replace("PORT=25\r\n", "PORT=25\r\nUSETLS=S\r\n");
    // The file ends without a line break, so the first CR LF finishes that line, the second leaves
    // a blank one, and the new section follows. The CR LF endings are taken over from the file.
    expected += "\r\n\r\n[PASSWORD]\r\nCLASS=x\r\n";
    EXPECT_EQ(readRaw(), expected);
}

TEST_F(IniFileTest, ReadsValuesAsThePlatformDoes)
{
    writeRaw("[S]\n"
             "plain=  texto con blancos  \n"
             "double=\"entre comillas\"\n"
             "single='apóstrofos'\n"
             "unbalanced=\"abierta\n"
             "equals=a=b\n"
             "empty=\n"
             "#hash=es clave\n"
             ";comment=no es clave\n"
             "first=uno\n"
             "FIRST=dos\n");
    const IniFile ini(path());
    // Blanks around a value are dropped, then one pair of matching quotes; a lone quote stays. The
    // line splits at its first "=", so "equals" yields "a=b". A key with nothing after "=" returns
    // an empty string, not the default. ";" starts a comment but "#" does not, and of a repeated
    // key the first counts.
    const struct {
        const char *key;
        const char *expected;
    } cases[] = {
        {"plain", "texto con blancos"},
        {"double", "entre comillas"},
        {"single", "apóstrofos"},
        {"unbalanced", "\"abierta"},
        {"equals", "a=b"},
        {"empty", ""},
        {"#hash", "es clave"},
        {";comment", "<def>"},
        {"first", "uno"},
        {"missing", "<def>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            ini.readString(QStringLiteral("s"), QString::fromUtf8(c.key), QStringLiteral("<def>")),
            QString::fromUtf8(c.expected))
            << c.key;
    }
    // The key exists in [S], so getting the default shows that the search stays within the section
    // asked for.
    EXPECT_EQ(ini.readString(QStringLiteral("Otra"), QStringLiteral("plain"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, WrittenValuesReadBackExactly)
{
    IniFile ini(path());
    // Reading strips outer blanks and quotes, so writing has to protect values that carry their
    // own: 'A' must not come back as A.
    const QStringList values = {QStringLiteral(" blanco delante"),
                                QStringLiteral("detrás "),
                                QStringLiteral("'A'"),
                                QStringLiteral("\"B\""),
                                QStringLiteral("x = 'y' or x = 'z'"),
                                QStringLiteral("ñandú €"),
                                QString(),
                                QStringLiteral("\"")};
    for (int i = 0; i < values.size(); ++i)
        ini.writeString(QStringLiteral("SQL"), QStringLiteral("K%1").arg(i), values[i]);
    // Reading starts after the last write, so a write that disturbed an earlier key would be
    // noticed.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.readString(QStringLiteral("SQL"), QStringLiteral("K%1").arg(i)), values[i])
            << i;
}

TEST_F(IniFileTest, ListsSectionsKeysAndValuesInFileOrder)
{
    writeRaw("[ORDER]\n1=B - DESC\n0=A - ASC\n; nota\nsuelta\n0=repetida\n"
             "[SQL]\nCOD_EMPL=5\n[order]\n2=C - ASC\n");
    const IniFile ini(path());
    // [ORDER] and [order] are one name, listed once in its first spelling.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("ORDER"), QStringLiteral("SQL")}));
    // The list comes from the first [ORDER] block alone: key 2 in the later block is absent, as
    // are the repeated 0 and the line without "=".
    EXPECT_EQ(ini.readSection(QStringLiteral("Order")),
              (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(ini.readSectionValues(QStringLiteral("ORDER")),
              (QStringList{QStringLiteral("1=B - DESC"), QStringLiteral("0=A - ASC")}));
    EXPECT_TRUE(ini.readSection(QStringLiteral("none")).isEmpty());
    EXPECT_TRUE(ini.valueExists(QStringLiteral("sql"), QStringLiteral("cod_empl")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("sql"), QStringLiteral("suelta")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("Sql")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("CORREO")));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyLeaveTheRestAlone)
{
    writeRaw("; cabecera\n[SQL]\nA=1\nB=2\n[ORDER]\n0=A - ASC\n[sql]\nC=3\nb=4\n[FIN]\nX=1\n");
    IniFile ini(path());
    // Removal reaches further than reading: B=2 in [SQL] and b=4 in [sql] both go, since the names
    // match regardless of case.
    ini.deleteKey(QStringLiteral("Sql"), QStringLiteral("b"));
    EXPECT_EQ(readRaw(), "; cabecera\n[SQL]\nA=1\n[ORDER]\n0=A - ASC\n[sql]\nC=3\n[FIN]\nX=1\n");
    // Both blocks of that name disappear with their contents, while the comment before the first
    // one stays.
    ini.eraseSection(QStringLiteral("SQL"));
    EXPECT_EQ(readRaw(), "; cabecera\n[ORDER]\n0=A - ASC\n[FIN]\nX=1\n");
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("SQL")));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreatedByRemovals)
{
    IniFile ini(path());
    EXPECT_EQ(
        ini.readString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65")),
        QStringLiteral("65"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("CORREO"), QStringLiteral("PORT"), 0), 0);
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.deleteKey(QStringLiteral("SQL"), QStringLiteral("A"));
    ini.eraseSection(QStringLiteral("SQL"));
    // This has to be checked before the write below, which does create the file.
    EXPECT_FALSE(QFile::exists(path()));
    ini.writeString(QStringLiteral("SQL"), QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_EQ(readRaw(), "[SQL]\nA=1\n");
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans)
{
    // -99 is the default and marks a refused text. Hexadecimal may fill all 32 bits, so $FFFFFFFF
    // wraps to -1, whereas the decimal 2147483648, one above INT_MAX, is refused. Trailing
    // characters are not ignored: "12abc" is no number.
    const struct {
        const char *text;
        int expected;
    } cases[] = {{"12", 12},
                 {"-7", -7},
                 {"+3", 3},
                 {"0x1F", 31},
                 {"$ff", 255},
                 {"$FFFFFFFF", -1},
                 {"2147483647", INT_MAX},
                 {"2147483648", -99},
                 {"abc", -99},
                 {"", -99},
                 {"1 2", -99},
                 {"--1", -99},
                 {"0x", -99},
                 {"$", -99},
                 {"12abc", -99}};
    IniFile ini(path());
    for (const auto &c : cases) {
        ini.writeString(QStringLiteral("N"), QStringLiteral("v"), QString::fromLatin1(c.text));
        EXPECT_EQ(ini.readInteger(QStringLiteral("N"), QStringLiteral("v"), -99), c.expected)
            << c.text;
    }
    ini.writeBool(QStringLiteral("B"), QStringLiteral("t"), true);
    ini.writeBool(QStringLiteral("B"), QStringLiteral("f"), false);
    ini.writeString(QStringLiteral("B"), QStringLiteral("two"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("B"), QStringLiteral("letter"), QStringLiteral("S"));
    // Each default is the opposite of the expected answer, so falling back to it would fail. "S"
    // is not a number and returns the default, hence the two calls with different defaults.
    EXPECT_TRUE(ini.readBool(QStringLiteral("B"), QStringLiteral("t"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("B"), QStringLiteral("f"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("B"), QStringLiteral("two"), false));
    EXPECT_TRUE(ini.readBool(QStringLiteral("B"), QStringLiteral("letter"), true));
    EXPECT_FALSE(ini.readBool(QStringLiteral("B"), QStringLiteral("letter"), false));
}

TEST_F(IniFileTest, KeepsTheEncodingTheFileCameIn)
{
    // Windows-1252: "Compañía" and the euro sign.
    writeRaw("[CORREO]\r\nSERVIDOR=Compa\xf1\xed"
             "a \x80\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("CORREO"), QStringLiteral("SERVIDOR")),
              QStringLiteral("Compañía €"));
    ini.writeString(QStringLiteral("CORREO"), QStringLiteral("PORT"), QStringLiteral("Año"));
    // The new ñ is written as the single byte F1, like the rest of the file. The literal is split
    // after \xed because the following "a" would otherwise be read as another hex digit.
    EXPECT_EQ(readRaw(), "[CORREO]\r\nSERVIDOR=Compa\xf1\xed"
                         "a \x80\r\nPORT=A\xf1"
                         "o\r\n");

    // A character that Windows-1252 lacks turns the whole file into UTF-8.
    ini.writeString(QStringLiteral("CORREO"), QStringLiteral("NOTA"), QStringLiteral("Ω"));
    EXPECT_EQ(readRaw(), QByteArray("[CORREO]\r\nSERVIDOR=Compañía €\r\nPORT=Año\r\nNOTA=Ω\r\n"));

    // The file is replaced beneath the same IniFile, so the next write has to start from what is
    // on disk now. The three leading bytes are the UTF-8 byte order mark, which must survive the
    // edit.
    writeRaw("\xEF\xBB\xBF[A]\nk=ñ\n");
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("ü"));
    EXPECT_EQ(readRaw(), "\xEF\xBB\xBF[A]\nk=ü\n");
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldChangeTheFilesMeaning)
{
    writeRaw("[A]\nk=1\n");
    IniFile ini(path());
    // Each of these would read back as something else: "a=b" would split at its first "=", ";k"
    // would become a comment, " k" would lose its blank, and a line break would start a new line.
    const struct {
        const char *section, *key, *value;
    } cases[] = {{"A", "a=b", "v"},  {"A", "k", "dos\nlíneas"}, {"A]B", "k", "v"},
                 {"A", " k", "v"},   {"A", ";k", "v"},          {"A", "", "v"},
                 {"A\nB", "k", "v"}, {"A", "k\r", "v"}};
    for (const auto &c : cases) {
        EXPECT_THROW(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                     QString::fromUtf8(c.value)),
                     InOutError)
            << c.section << "/" << c.key;
    }
    // The refusals must come before anything reaches the disk.
    EXPECT_EQ(readRaw(), "[A]\nk=1\n");
}

TEST_F(IniFileTest, FailedWriteRaisesAndLeavesNoFile)
{
    // An ordinary file stands where the path needs a folder, so creating the INI file fails
    // whatever the user's permissions.
    writeRaw("no soy una carpeta");
    IniFile ini(path() + QStringLiteral("/dentro.ini"));
    try {
        ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        FAIL() << "no error";
    } catch (const InOutError &error) {
        // The message has to name the file, so that the user can tell which one could not be
        // written.
        EXPECT_TRUE(error.message().contains(ini.fileName())) << error.what();
    }
    EXPECT_EQ(readRaw(), "no soy una carpeta");
}

} // namespace
