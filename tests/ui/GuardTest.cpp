// The guard of event handlers: an error raised by a handler never reaches Qt
// but the exception handler of the handler's application.
#include "ui/Guard.h"
#include "ui/Application.h"
#include "ui/MessageScript.h"

#include "rtl/Exception.h"

#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

struct Caught {
    int calls = 0;
    QString message;
    QString className;
};

void catchInto(ui::Application &app, Caught &caught)
{
    // The lambda keeps a reference to caught, so no error may reach app once that Caught is gone.
    // The tests declare the Caught after its application, so it is destroyed first, when no more
    // clicks can come.
    app.setOnException([&caught](const std::exception &error) {
        ++caught.calls;
        caught.message = ui::exceptionMessage(error);
        // The cast gives null for a standard error such as std::runtime_error, which has no
        // className() to ask for; those are recorded as "std".
        const auto *ours = dynamic_cast<const rtl::Exception *>(&error);
        caught.className = ours ? ours->className() : QStringLiteral("std");
    });
}

// One row of the parameterised test: raise is connected as the click handler itself, and the other
// fields are what the exception handler should have recorded afterwards.
struct RaisedCase {
    const char *name;
    std::function<void()> raise;
    // 0 means the exception handler must stay out of it, as for rtl::Abort or a handler that
    // raises nothing.
    int handlerCalls;
    QString message;
    QString className;
};

class GuardRaises : public ::testing::TestWithParam<RaisedCase>
{
};

TEST_P(GuardRaises, HandlerErrorGoesToTheExceptionHandler)
{
    const RaisedCase &c = GetParam();
    ui::Application app;
    Caught caught;
    catchInto(app, caught);
    QPushButton button;
    bool after = false;
    ui::connectGuarded(&button, &QPushButton::clicked, &button, c.raise);
    // Connected after the guarded handler on purpose: Qt calls receivers in connection order, so
    // after turns true only if the guarded one returned to the signal normally instead of letting
    // its error through.
    QObject::connect(&button, &QPushButton::clicked, [&after] { after = true; });

    button.click();

    EXPECT_EQ(caught.calls, c.handlerCalls);
    EXPECT_EQ(caught.message, c.message);
    EXPECT_EQ(caught.className, c.className);
    EXPECT_TRUE(after) << "the signal's other receivers still run";
}

// The exception handler takes a std::exception, which a thrown 42 is not, so that row expects the
// guard to replace it with an Exception saying "Error desconocido". The lambda at the end turns
// each row's name into the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuardRaises,
    ::testing::Values(RaisedCase{"Conversion",
                                 [] { throw rtl::ConversionError("'x' no es un número"); }, 1,
                                 "'x' no es un número", "EConvertError"},
                      RaisedCase{"Standard", [] { throw std::runtime_error("disco lleno"); }, 1,
                                 "disco lleno", "std"},
                      RaisedCase{"Unknown", [] { throw 42; }, 1, "Error desconocido", "Exception"},
                      RaisedCase{"SilentAbort", [] { throw rtl::Abort("callado"); }, 0, "", ""},
                      RaisedCase{"NoError", [] {}, 0, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Guard, HandlerTakesTheLeadingSignalArgumentsOrAMemberFunction)
{
    // Without Q_OBJECT the struct has no slots known by name, so this covers connecting through a
    // plain member function pointer.
    struct Receiver : QObject {
        int seen = -1;
        void valueChanged(int value) { seen = value; }
    } receiver;
    QSpinBox spin;
    int withArgument = -1;
    bool withoutArgument = false;
    ui::connectGuarded(&spin, &QSpinBox::valueChanged, &spin,
                       [&](int value) { withArgument = value; });
    ui::connectGuarded(&spin, &QSpinBox::valueChanged, &spin, [&] { withoutArgument = true; });
    ui::connectGuarded(&spin, &QSpinBox::valueChanged, &receiver, &Receiver::valueChanged);

    // A spin box signals only a change of value; it starts at 0 and its default range ends at 99,
    // so 7 is accepted as it is and reaches all three handlers.
    spin.setValue(7);

    EXPECT_EQ(withArgument, 7);
    EXPECT_TRUE(withoutArgument);
    EXPECT_EQ(receiver.seen, 7);
}

TEST(Guard, WithoutHandlerTheErrorBoxShowsTheMessageUnderTheTitle)
{
    // The script has to exist before the click: it records the error box and answers it, where a
    // real modal box would block the test.
    ui::MessageScript script;
    ui::Application app;
    app.setTitle(QStringLiteral("Exportación de movimientos"));
    QPushButton button;
    ui::connectGuarded(&button, &QPushButton::clicked, &button,
                       [] { throw rtl::DatabaseError("Tabla no existe"); });

    button.click();

    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().at(0).text, "Tabla no existe");
    EXPECT_EQ(script.messages().at(0).kind, ui::MessageKind::Error);
    EXPECT_EQ(script.messages().at(0).caption, "Exportación de movimientos");
}

TEST(Guard, AnErrorOfTheExceptionHandlerItselfIsShownNotRaised)
{
    ui::MessageScript script;
    ui::Application app;
    app.setOnException([](const std::exception &) {
        throw rtl::Exception("No se ha sido posible cargar la librería de Errores: ZOpError.dll.");
    });

    // The false result tells the caller that the action failed. Only the second error, raised
    // while the first was being reported, ends up in a box; "sin memoria" is not shown.
    EXPECT_FALSE(ui::runGuarded(&app, [] { throw rtl::OutOfMemory("sin memoria"); }));

    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().at(0).text,
              "No se ha sido posible cargar la librería de Errores: ZOpError.dll.");
}

TEST(Guard, ErrorsGoToTheApplicationOwningTheWidget)
{
    ui::Application first;
    Caught caughtByFirst;
    catchInto(first, caughtByFirst);
    // Only the form is created through first; the button is tied to it just by being the form's
    // child, so the application has to be found through the parent.
    auto *form = first.createForm<QWidget>();
    auto *button = new QPushButton(form);

    ui::Application second; // created later, so it is the current one
    Caught caughtBySecond;
    catchInto(second, caughtBySecond);
    ui::connectGuarded(button, &QPushButton::clicked, button,
                       [] { throw rtl::Exception("del primero"); });

    button->click();

    EXPECT_EQ(caughtByFirst.calls, 1);
    // A guard that simply used the current application would have reported to second.
    EXPECT_EQ(caughtBySecond.calls, 0);
    EXPECT_EQ(ui::Application::forObject(button), &first);
    // With no object to start from, the lookup falls back to the current application.
    EXPECT_EQ(ui::Application::forObject(nullptr), &second);
}

} // namespace
