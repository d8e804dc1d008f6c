#pragma once
// What a calculator gives back: its outputs, or the input it refuses and why. The calculators
// are plain functions over numbers; the page has read the numbers with the decimal separator
// in force, tells the user about a refusal at the refused input and writes no output then.
#include <functional>
#include <utility>
#include <variant>

namespace Calc {

enum class Fault {
    Zero,         // the input is a divisor and 0
    Negative,     // the input cannot be below 0
    LimitReached, // a percentage that leaves nothing (a safety limit of 100 % or more)
    OutOfRange,   // the numbers are too large for a finite result
};

template <class Field>
struct Refused {
    Field field;
    Fault fault = Fault::Zero;
};

template <class Output, class Field>
class Result {
public:
    Result(Output output) : m_value(std::move(output)) {}
    Result(Refused<Field> refused) : m_value(refused) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }
    const Output& operator*() const { return std::get<0>(m_value); }
    const Output* operator->() const { return &std::get<0>(m_value); }
    const Refused<Field>& refused() const { return std::get<1>(m_value); }

private:
    std::variant<Output, Refused<Field>> m_value;
};

// The value as the page shows it: rounded to the decimals of the output's format. A step
// that goes on from a displayed figure (a cost from the fuel quantity shown) gets it here.
using Shown = std::function<double(double)>;

} // namespace Calc
