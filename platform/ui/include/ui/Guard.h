#pragma once
// The guard of event handlers: Qt must never see an exception. A guarded
// handler runs inside try/catch and an error it raises goes to the
// handleException of the application the context object belongs to.
//
//   ui::connectGuarded(button, &QPushButton::clicked, form, [form] { form->BtnClick(); });
//   ui::connectGuarded(button, &QPushButton::clicked, form, &TFrmX::BtnClick);
//
// The handler may take the first arguments of the signal or none of them.

#include "ui/UiExport.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ui
{

// The text an error shows: the message of the run-time layer's errors, what()
// of any other.
LURIEN_UI_EXPORT QString exceptionMessage(const std::exception &error);

// Hands an error to the application of `context` (or the current one); with
// no application at all the plain error box shows it.
LURIEN_UI_EXPORT void handleException(const QObject *context, const std::exception &error) noexcept;
// The same for an error that is no std::exception.
LURIEN_UI_EXPORT void handleUnknownException(const QObject *context) noexcept;

// Runs `action` and hands any error to the application; true when it ended
// without error.
template <typename Action> bool runGuarded(const QObject *context, Action &&action) noexcept
{
    try {
        std::invoke(std::forward<Action>(action));
        return true;
    } catch (const std::exception &error) {
        handleException(context, error);
    } catch (...) {
        handleUnknownException(context);
    }
    return false;
}

namespace detail
{

template <typename Handler, typename Tuple, std::size_t... I>
constexpr bool takesPrefix(std::index_sequence<I...>)
{
    return std::is_invocable_v<Handler &, std::tuple_element_t<I, Tuple>...>;
}

// Calls the handler with the longest leading part of the arguments it accepts.
template <std::size_t N, typename Handler, typename Tuple>
void callWithPrefix(Handler &handler, Tuple &args)
{
    if constexpr (takesPrefix<Handler, Tuple>(std::make_index_sequence<N>())) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(handler, std::get<I>(args)...);
        }
        (std::make_index_sequence<N>());
    } else {
        static_assert(N > 0, "the handler cannot take the signal's arguments");
        if constexpr (N > 0)
            callWithPrefix<N - 1>(handler, args);
    }
}

} // namespace detail

template <typename Sender, typename Signal, typename Handler>
requires(!std::is_member_function_pointer_v<std::decay_t<Handler>>) QMetaObject::Connection
    connectGuarded(const Sender *sender, Signal signal, const QObject *context, Handler &&handler)
{
    return QObject::connect(
        sender, signal, context,
        [context, handler = std::forward<Handler>(handler)](auto &&...args) mutable -> void {
            auto arguments = std::forward_as_tuple(args...);
            runGuarded(context,
                       [&] { detail::callWithPrefix<sizeof...(args)>(handler, arguments); });
        });
}

template <typename Sender, typename Signal, typename Receiver, typename Method>
requires std::is_member_function_pointer_v<Method> QMetaObject::Connection
connectGuarded(const Sender *sender, Signal signal, Receiver *receiver, Method method)
{
    return QObject::connect(
        sender, signal, receiver, [receiver, method](auto &&...args) mutable -> void {
            auto arguments = std::forward_as_tuple(receiver, args...);
            runGuarded(receiver,
                       [&] { detail::callWithPrefix<sizeof...(args) + 1>(method, arguments); });
        });
}

} // namespace ui
