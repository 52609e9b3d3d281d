// libZOrvalt.so seen from a host: loaded by its suite name, every export
// called in both argument forms, nothing else visible.

#include "rtl/BStr.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"
#include "rtl/VersionInfo.h"
#include "ui/Application.h"
#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

namespace
{

using BSTR = rtl::BSTR;
using LoadDll = WId (*)(BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR);
using LoadDllW = WId (*)(const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                         const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                         const char16_t *);
using UnLoadDll = void (*)();
using GetServer = void (*)(BSTR *);
using GetServerW = void (*)(const char16_t **);
using CambiarAltura = void (*)(int);
using CambiarTamano = void (*)(int, int);
using CambiarTamanoW = void (*)(const char16_t *, const char16_t *);

// The nine texts in the order the entry expects: mode at 1, session at 2, server at 3, user at 4,
// company at 6, params at 7, version and date at 8. They live as long as the process, so pointers
// into them stay valid through any call.
const std::array<QString, 9> kArgumentos = {QStringLiteral(""),
                                            QStringLiteral("DCOM"),
                                            QStringLiteral("sesion-menu"),
                                            QStringLiteral("127.0.0.1:1"),
                                            QStringLiteral("DEMOC"),
                                            QStringLiteral("dato-sesion"),
                                            QStringLiteral("1C"),
                                            QStringLiteral("X1 \"AND COD_EMPR = 3\""),
                                            QStringLiteral("7.1;2020-01-31")};

// Holds one loaded library for all tests of a suite and unloads the form after each test. The
// fixtures derived from it are suites of their own, so each of them loads and releases the library
// again. The load functions are public because the case tables take their addresses.
class ZOrvaltExportsTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // Kept on the heap so that the release happens at the suite's end and not when the process
        // destroys its statics.
        library = new rtl::DynLib(rtl::DynLib::load(QStringLiteral("ZOrvalt.dll")));
    }
    // Releasing the library is part of what a host does with it.
    static void TearDownTestSuite()
    {
        delete library;
        library = nullptr;
    }

    // Looks an export up by name and casts it to the given signature. Fn must match the real one,
    // as nothing checks it.
    template <typename Fn> static Fn exported(const char *name)
    {
        Fn function = library->resolveAs<Fn>(name);
        // ADD_FAILURE, because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        if (!function)
            ADD_FAILURE() << name << " is not exported";
        return function;
    }

    static WId loadWithCountedStrings()
    {
        std::array<rtl::UniqueBStr, 9> texts;
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i].reset(rtl::bstrAlloc(kArgumentos[i]));
        // The callee copies: the host frees its strings as soon as the call returns.
        return exported<LoadDll>("ZOpLoadDll")(texts[0].get(), texts[1].get(), texts[2].get(),
                                               texts[3].get(), texts[4].get(), texts[5].get(),
                                               texts[6].get(), texts[7].get(), texts[8].get());
    }

    // Passes pointers straight into kArgumentos, with no copies to free. utf16() ends its text
    // with a zero, which is how this form finds the end, and its type needs the cast to char16_t.
    static WId loadWithPointers()
    {
        const auto p = [](int i) {
            return reinterpret_cast<const char16_t *>(kArgumentos[i].utf16());
        };
        return exported<LoadDllW>("ZOpLoadDllW")(p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7),
                                                 p(8));
    }

protected:
    // Runs also after tests that loaded no form or have unloaded it themselves, so the export must
    // accept a call with nothing to unload.
    void TearDown() override { exported<UnLoadDll>("ZOpUnLoadDll")(); }

    // The form's start cannot reach the server at port 1: the error window
    // it shows is answered.
    ui::MessageScript script;

    static rtl::DynLib *library;
};

rtl::DynLib *ZOrvaltExportsTest::library = nullptr;

TEST_F(ZOrvaltExportsTest, ExportsNothingButTheHostFunctions)
{
    // The suite name "ZOrvalt.dll" must have been turned into the platform's file name.
    EXPECT_TRUE(library->fileName().endsWith(QStringLiteral("/libZOrvalt.so")));
    // Internal functions of the module, by their C++ names.
    for (const char *hidden :
         {"_Z17SepararParametrosR7QString", "_Z14TerminarModulov", "_Z17moduleApplicationv"})
        EXPECT_EQ(library->resolve(hidden), nullptr) << hidden;
}

TEST_F(ZOrvaltExportsTest, CarriesItsVersionInformation)
{
    const rtl::VersionInfo info = rtl::readVersionInfo(library->fileName());
    EXPECT_EQ(info.fileDescription, QStringLiteral("Exportación de movimientos"));
    EXPECT_EQ(info.internalName, QStringLiteral("ZOrvalt"));
}

TEST_F(ZOrvaltExportsTest, ReleasedAndLoadedAgainItStartsANewSession)
{
    // A QPointer turns null when its widget is destroyed, so it can be checked after the library
    // is gone; a plain pointer would dangle.
    QPointer<QWidget> first = QWidget::find(loadWithPointers());
    // The form goes before the library does, since its code lives in there.
    exported<UnLoadDll>("ZOpUnLoadDll")();
    // The right side of the assignment below runs first. Without this release the old handle would
    // still be open during the load, and the loader would hand back the same copy with its old
    // state.
    library->release();
    *library = rtl::DynLib::load(QStringLiteral("ZOrvalt.dll"));

    QWidget *second = QWidget::find(loadWithCountedStrings());
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->metaObject()->className(), "TFrmOrvalt");
}

// The names of the two exports that give one constant, and the constant itself.
struct ConstantCase {
    const char *counted;
    const char *pointer;
    const char16_t *value;
};

class ServerIdentityTest : public ZOrvaltExportsTest,
                           public ::testing::WithParamInterface<ConstantCase>
{
};

TEST_P(ServerIdentityTest, CountedFormReplacesTheOutputsString)
{
    // The output already holds a string, which the export must replace. For the name constant, 23
    // characters give way to 17.
    BSTR output = rtl::bstrAlloc(QStringLiteral("texto anterior del host"));
    exported<GetServer>(GetParam().counted)(&output);
    EXPECT_EQ(rtl::bstrToQString(output), QString::fromUtf16(GetParam().value));
    // Checks the stored length on its own, counted in UTF-16 units without the closing zero.
    EXPECT_EQ(rtl::bstrLen(output), int(std::char_traits<char16_t>::length(GetParam().value)));
    // The string now belongs to the caller, who frees it.
    rtl::bstrFree(output);

    // A null output is the other valid start: there is no earlier string to replace.
    BSTR empty = nullptr;
    exported<GetServer>(GetParam().counted)(&empty);
    EXPECT_EQ(rtl::bstrToQString(empty), QString::fromUtf16(GetParam().value));
    rtl::bstrFree(empty);
}

TEST_P(ServerIdentityTest, PointerFormPointsAtTheLibrarysConstant)
{
    const char16_t *first = nullptr;
    const char16_t *second = nullptr;
    exported<GetServerW>(GetParam().pointer)(&first);
    exported<GetServerW>(GetParam().pointer)(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QString::fromUtf16(first), QString::fromUtf16(GetParam().value));
    // Compares addresses, not texts: both calls must point at the same constant, so nothing is
    // allocated and the host has nothing to free.
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerIdentityTest,
    ::testing::Values(ConstantCase{"getServerGuidNet", "getServerGuidNetW",
                                   u"{EAF46695-FA22-4612-BA90-F218CBD6FE59}"},
                      ConstantCase{"getServerNameNet", "getServerNameNetW", u"ZOrvaltBD.ZOrvalt"},
                      ConstantCase{"getServerPublicT", "getServerPublicTW", u"f41e0b2957cd6e08"}));

// Notes, in order, the close of the form and the end of each watched object.
class Witness : public QObject
{
public:
    QStringList events;

    void watch(QObject *object)
    {
        // Read now, because destroyed() is emitted from QObject's own destructor, when the class
        // name would come out as plain "QObject".
        const QString name = QString::fromLatin1(object->metaObject()->className());
        object->installEventFilter(this);
        connect(object, &QObject::destroyed, this,
                [this, name] { events.append(name + " freed"); });
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            events.append(QString::fromLatin1(object->metaObject()->className()) + " closed");
        // The event is only noted; returning true would swallow the close.
        return false;
    }
};

// One way of calling the entry, so that each EntryTest runs with counted strings and with plain
// pointers.
struct LoadCase {
    const char *name;
    WId (*load)();
};

class EntryTest : public ZOrvaltExportsTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(EntryTest, ReturnsTheShownFormCreatedAfterTheDataModules)
{
    const WId window = GetParam().load();

    QWidget *form = QWidget::find(window);
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form->metaObject()->className(), "TFrmOrvalt");
    EXPECT_TRUE(form->isVisible());
    ui::Application *application = ui::Application::forObject(form);
    ASSERT_NE(application, nullptr);
    QStringList classes;
    for (const QObject *component : application->components())
        classes.append(QString::fromLatin1(component->metaObject()->className()));
    // The whole list is compared, so an extra component or another order of creation fails too.
    EXPECT_EQ(classes, (QStringList{"TDtmOrvalt", "TDtmGnLibre", "TFrmOrvalt"}));
}

TEST_P(EntryTest, ResizesTheFormsMaximumSize)
{
    QWidget *form = QWidget::find(GetParam().load());
    ASSERT_NE(form, nullptr);

    // Height comes first, then width. The form's maximum is 18 less in height and 2 less in width:
    // 600 and 800 give 582 and 798.
    exported<CambiarTamanoW>("CambiarTamanoW")(u"600", u"800");
    EXPECT_EQ(form->maximumHeight(), 582);
    EXPECT_EQ(form->maximumWidth(), 798);

    // Changes the height alone: 400 gives 382 and the width stays at 798.
    exported<CambiarAltura>("CambiarAltura")(400);
    EXPECT_EQ(form->maximumHeight(), 382);
    EXPECT_EQ(form->maximumWidth(), 798);

    exported<CambiarTamano>("CambiarTamano")(500, 700);
    EXPECT_EQ(form->maximumHeight(), 482);
    EXPECT_EQ(form->maximumWidth(), 698);

    try {
        // The width has two letters O in place of zeros. The height is valid, yet it must not be
        // applied either: the maximum stays at 482 by 698 and does not go to 582.
        exported<CambiarTamanoW>("CambiarTamanoW")(u"600", u"8OO");
        ADD_FAILURE() << "a width that is no integer was taken";
    } catch (const rtl::ConversionError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'8OO' no es un valor entero válido"));
    }
    EXPECT_EQ(form->maximumHeight(), 482);
    EXPECT_EQ(form->maximumWidth(), 698);
}

TEST_P(EntryTest, UnloadClosesAndFreesTheFormThenTheDataModules)
{
    QPointer<QWidget> form = QWidget::find(GetParam().load());
    ASSERT_FALSE(form.isNull());
    Witness witness;
    // Watching has to start before the unload, while the components still exist.
    for (QObject *component : ui::Application::forObject(form)->components())
        witness.watch(component);

    exported<UnLoadDll>("ZOpUnLoadDll")();

    // The form closes and goes first, while the data modules still exist. Those follow in the
    // order they were created, not in reverse.
    EXPECT_EQ(witness.events, (QStringList{"TFrmOrvalt closed", "TFrmOrvalt freed",
                                           "TDtmOrvalt freed", "TDtmGnLibre freed"}));
    EXPECT_TRUE(form.isNull());
    // Sizing calls after the release find no form and change nothing.
    exported<CambiarTamano>("CambiarTamano")(500, 700);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryTest,
    ::testing::Values(LoadCase{"CountedStrings", &ZOrvaltExportsTest::loadWithCountedStrings},
                      LoadCase{"Pointers", &ZOrvaltExportsTest::loadWithPointers}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
