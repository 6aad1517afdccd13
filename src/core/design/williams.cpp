#include "core/design/williams.h"
#include "core/text/catalogue.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace ls {

namespace {

// The first subject's sequence, from 0: 0, 1, n - 1, 2, n - 2, 3, ... Its
// successive differences 1, -2, 3, -4, ... are distinct and nonzero mod n
// for even n, so adding a constant for each later subject puts every
// ordered pair of treatments side by side exactly once.
std::vector<int> FirstSequence(int n)
{
    std::vector<int> sequence{0};
    for (int k = 1, low = 1, high = n - 1; k < n; ++k)
        sequence.push_back(k % 2 == 1 ? low++ : high--);
    return sequence;
}

// Every Williams square is a Latin square: each subject gets every
// treatment once, and each period every treatment once.
TreatmentLayout Checked(const std::vector<std::vector<int>>& rows)
{
    TreatmentLayout::Checked checked = TreatmentLayout::FromRows(rows);
    if (!checked.layout)
        throw std::logic_error("a Williams square that is no Latin square: " + checked.problem.message);
    return *checked.layout;
}

TreatmentLayout FromSequences(int n, const std::vector<std::vector<int>>& bySubject)
{
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n)));
    for (int period = 0; period < n; ++period)
        for (int subject = 0; subject < n; ++subject)
            rows[period][subject] = bySubject[subject][period] + 1;
    return Checked(rows);
}

} // namespace

std::vector<TreatmentLayout> WilliamsSquares(int n)
{
    if (n < 2)
        throw std::invalid_argument("un diseño de Williams necesita al menos 2 tratamientos");
    const std::vector<int> first = FirstSequence(n);
    std::vector<std::vector<int>> sequences;
    for (int subject = 0; subject < n; ++subject) {
        std::vector<int> sequence;
        for (const int t : first)
            sequence.push_back((t + subject) % n);
        sequences.push_back(sequence);
    }
    std::vector<TreatmentLayout> squares{FromSequences(n, sequences)};
    if (n % 2 == 1) {
        // Odd n: the mirror image balances what one square cannot.
        for (std::vector<int>& sequence : sequences)
            std::reverse(sequence.begin(), sequence.end());
        squares.push_back(FromSequences(n, sequences));
    }
    return squares;
}

std::vector<TreatmentLayout> RandomWilliamsDesign(int n, int squares, DesignGenerator& generator)
{
    const int per = WilliamsSquareCount(n);
    if (squares < per || squares % per != 0)
        throw std::invalid_argument("un diseño de Williams de " + std::to_string(n) +
                                    " tratamientos (impar) son pares de cuadrados: --squares debe ser par, no " +
                                    std::to_string(squares));
    const std::vector<TreatmentLayout> base = WilliamsSquares(n);
    std::vector<TreatmentLayout> design;
    for (int repetition = 0; repetition < squares / per; ++repetition) {
        // One labelling of the treatments for the whole repetition (the pair
        // of an odd design must share it to stay balanced), and the subjects
        // of each square in an order of their own.
        std::vector<int> label(static_cast<std::size_t>(n));
        std::iota(label.begin(), label.end(), 1);
        for (int k = n - 1; k > 0; --k)
            std::swap(label[k], label[generator.Below(static_cast<std::uint64_t>(k) + 1)]);
        for (const TreatmentLayout& square : base) {
            std::vector<int> subject(static_cast<std::size_t>(n));
            std::iota(subject.begin(), subject.end(), 0);
            for (int k = n - 1; k > 0; --k)
                std::swap(subject[k], subject[generator.Below(static_cast<std::uint64_t>(k) + 1)]);
            std::vector<std::vector<int>> rows(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n)));
            for (int period = 0; period < n; ++period)
                for (int j = 0; j < n; ++j)
                    rows[period][j] = label[square.At(period + 1, subject[j] + 1) - 1];
            design.push_back(Checked(rows));
        }
    }
    return design;
}

std::vector<std::string> PeriodNames(int n, Language language)
{
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k)
        names.push_back(Say(language, "Periodo {}", {std::to_string(k)}));
    return names;
}

std::vector<std::string> SubjectNames(int n, Language language)
{
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k)
        names.push_back(Say(language, "Sujeto {}", {std::to_string(k)}));
    return names;
}

} // namespace ls
