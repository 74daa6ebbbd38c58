#include "domain/target_price_search.h"

#include <array>
#include <cstdint>
#include <cmath>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

#include "domain/residue_hits.h"

// How the search works. Unrolled, the program's last figure is
//   Q(s) = slope * s + constant + sum over the roundings k of weight_k * e_k(s),
// where e_k(s), between -1/2 and 1/2, is how far rounding k moves its
// figure at the price s, and slope, constant and weights follow from the
// factors and divisors alone. With every e_k at its largest effect, Q's
// straight line bounds it from above: below the price where that bound
// turns negative no price can reach the goal. Near the highest margin or
// markup the fees allow the slope is tiny, the bound leaves millions of
// cents open, and whether one reaches the goal depends on how the roundings
// fall together.
//
// How they fall is periodic. Along the prices of one residue class s = b +
// m * t, the sum a rounding divides moves by a fixed step once every figure
// it reads does; its remainder modulo the divisor then runs through the
// multiples of gcd(step, divisor) only, which bounds e_k more tightly, and
// once the divisor divides the step, e_k stays what it is at b. Refining the
// classes by the primes that keep a divisor from dividing its step therefore
// tightens the bound class by class, until along a class every figure moves
// by whole steps and Q(b + m * t) = Q(b) + step * t: its first price that
// reaches the goal follows directly. One rounding that only sums depend on,
// the one whose divisor would take the most refining, is kept for last:
// where it is the only one left, Q(t) >= 0 bounds its remainder by a
// straight line in t, and Euclid's algorithm finds the first t that meets
// it (residue_hits.h). The classes wait in the order of the first price
// their bound leaves open, so the first class whose exact answer comes up
// holds the smallest price. A class with few prices left is checked price
// by price.

namespace gewinnrechner {

namespace {

using Real = long double;
constexpr int MAX_FIGURES = FigureProgram::MAX_FIGURES;
// A class with at most this many prices is checked price by price.
constexpr WholeNumber FEW_PRICES = 4;

WholeNumber smallest_prime_factor(WholeNumber n) {
    if (n % 2 == 0) return 2;
    for (WholeNumber p = 3; p * p <= n; p += 2) {
        if (n % p == 0) return p;
    }
    return n;
}

constexpr WholeNumber SMALL = static_cast<WholeNumber>(1) << 62;

bool small(WholeNumber value) { return value < SMALL && value > -SMALL; }

// The arithmetic below mostly meets values that fit 64 bits, where it is
// cheap; the 128-bit operations are the exception.
WholeNumber remainder_of(WholeNumber value, WholeNumber modulus) {
    if (small(value) && small(modulus)) {
        const std::int64_t rest = static_cast<std::int64_t>(value) % static_cast<std::int64_t>(modulus);
        return rest < 0 ? rest + modulus : rest;
    }
    const WholeNumber rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

Real real(WholeNumber value) {
    if (small(value)) return static_cast<Real>(static_cast<std::int64_t>(value));
    return static_cast<Real>(value);
}

// Evaluations the first turn of classes has; the prices get a few times as
// many, each being cheaper.
constexpr long FIRST_BUDGET = 32;
constexpr long PRICES_PER_CLASS = 3;

// The figures along the prices of a residue class modulo `modulus`.
struct Level {
    WholeNumber modulus = 1;
    // Whether a step's sum moves by a fixed step from price to price of the
    // class, that step, and gcd(step, divisor).
    std::array<bool, MAX_FIGURES> sum_moves{};
    std::array<WholeNumber, MAX_FIGURES> sum_step{};
    std::array<WholeNumber, MAX_FIGURES> coset{};
    // Whether the figure itself does, and by how much.
    std::array<bool, MAX_FIGURES> moves{};
    std::array<WholeNumber, MAX_FIGURES> step{};
    // Whether Q does: the class's first price is then known at once.
    bool exact = false;
    // Whether every rounding moves but the last one: Q's step with that
    // rounding's figure held still.
    bool last_left = false;
    WholeNumber step_without_last = 0;
    // The prime the next level's modulus has more.
    WholeNumber next_prime = 0;
};

// A residue class from `key` on: no price of it below `key` reaches the
// goal; where `found`, `key` does. A class being split waits with the
// index of the next of its classes to add.
struct Node {
    WholeNumber key;
    std::size_t level;
    bool found;
    WholeNumber next_child = 0;

    friend bool operator>(const Node& a, const Node& b) {
        return a.key > b.key || (a.key == b.key && !a.found && b.found);
    }
};

class ClassSearch {
public:
    // The classes modulo `modulus` (and its multiples) of the prices up to
    // `last`.
    ClassSearch(const FigureProgram& program, std::int64_t last, WholeNumber modulus)
        : _program(program), _last(last), _goal(program.last()) {
        // Q's dependence on each figure, the roundings' effects held still;
        // whole where it runs through sums only.
        _weight[static_cast<std::size_t>(_goal)] = 1;
        _whole_weight[static_cast<std::size_t>(_goal)] = 1;
        _needed[static_cast<std::size_t>(_goal)] = true;
        for (int figure = _goal; figure >= 1; --figure) {
            const FigureStep& step = _program.step(figure);
            const auto f = static_cast<std::size_t>(figure);
            _signed[f] = _program.may_be_negative(figure);
            for (int term = 0; term < step.terms; ++term) {
                const auto t = static_cast<std::size_t>(term);
                const auto input = static_cast<std::size_t>(step.figures[t]);
                _weight[input] += _weight[f] * real(step.factors[t]) / real(step.divisor);
                _needed[input] = _needed[input] || _needed[f];
                if (!step.rounded()) _whole_weight[input] += _whole_weight[f] * step.factors[t];
                // A figure read by a rounding, directly or through sums,
                // feeds one.
                _feeds_rounding[input] =
                    _feeds_rounding[input] || (_needed[f] && (step.rounded() || _feeds_rounding[f]));
            }
        }
        _choose_last(modulus);
        _levels.reserve(64);
        _levels.push_back(_level(modulus, _last_rounding));
    }

    // Searches the prices from `start` on in the class of `start`.
    void start(WholeNumber start) {
        _queue = {};
        _add(0, start);
    }

    // The first price of the search, found within about `budget` more
    // evaluations; undecided where these run out first, and the search
    // goes on from there when resumed.
    ReachingCent resume(long budget) {
        _budget = _evaluations + budget;
        while (!_queue.empty()) {
            if (_queue.top().found) return {static_cast<std::int64_t>(_queue.top().key)};
            if (_evaluations > _budget) return {std::nullopt, false};
            const Node node = _queue.top();
            _queue.pop();
            const Level& level = _level_at(node.level);
            const WholeNumber modulus_here = level.modulus;
            const WholeNumber prime = level.next_prime;
            if (node.next_child == 0) {
                if (level.last_left && _solve_last(node.key, node.level)) continue;
                const WholeNumber prices = (_last - node.key) / modulus_here + 1;
                if (prices <= FEW_PRICES || prices <= prime) {
                    _check_each(node.key, modulus_here, node.level);
                    continue;
                }
            }
            const std::size_t next = node.level + 1;
            _level_at(next);
            for (WholeNumber i = node.next_child; i < prime; ++i) {
                if (_evaluations > _budget) {
                    _queue.push({node.key, node.level, false, i});
                    break;
                }
                _add(next, node.key + i * modulus_here);
            }
        }
        return {};
    }

private:
    // The figures along a class modulo `modulus`; the classes are refined
    // rounding by rounding in the program's order, `last` kept for last.
    Level _level(WholeNumber modulus, int last) const {
        Level level;
        level.modulus = modulus;
        level.moves[0] = true;
        level.step[0] = modulus;
        for (int figure = 1; figure <= _goal; ++figure) {
            const FigureStep& step = _program.step(figure);
            const auto f = static_cast<std::size_t>(figure);
            bool moves = true;
            WholeNumber sum_step = 0;
            for (int term = 0; term < step.terms; ++term) {
                const auto t = static_cast<std::size_t>(term);
                const auto input = static_cast<std::size_t>(step.figures[t]);
                if (!level.moves[input]) {
                    moves = false;
                    break;
                }
                sum_step += step.factors[t] * level.step[input];
            }
            level.sum_moves[f] = moves;
            if (!moves) continue;
            level.sum_step[f] = sum_step;
            level.coset[f] = greatest_common_divisor(sum_step, step.divisor);
            level.moves[f] = sum_step % step.divisor == 0;
            level.step[f] = sum_step / step.divisor;
        }
        level.exact = level.moves[static_cast<std::size_t>(_goal)];
        if (level.exact) return level;
        int next = -1;
        for (int figure = 1; figure <= _goal; ++figure) {
            const auto f = static_cast<std::size_t>(figure);
            if (level.moves[f] || !_needed[f] || !_program.step(figure).rounded()) continue;
            if (figure == last) continue;
            next = figure;
            break;
        }
        if (next < 0 && last > 0 && level.sum_moves[static_cast<std::size_t>(last)]) {
            // Only the last rounding is left, and what depends on it are sums.
            next = last;
            level.last_left = true;
            std::array<WholeNumber, MAX_FIGURES> held = level.step;
            held[static_cast<std::size_t>(last)] = 0;
            for (int figure = last + 1; figure <= _goal; ++figure) {
                const FigureStep& step = _program.step(figure);
                WholeNumber sum_step = 0;
                for (int term = 0; term < step.terms; ++term) {
                    const auto t = static_cast<std::size_t>(term);
                    sum_step += step.factors[t] * held[static_cast<std::size_t>(step.figures[t])];
                }
                held[static_cast<std::size_t>(figure)] = sum_step / step.divisor;
            }
            level.step_without_last = held[static_cast<std::size_t>(_goal)];
        }
        if (next > 0) {
            const auto f = static_cast<std::size_t>(next);
            level.next_prime = smallest_prime_factor(_program.step(next).divisor / level.coset[f]);
        }
        return level;
    }

    // Keeps for last the rounding that only sums depend on and whose divisor
    // would take the most refining, found by refining all others first.
    void _choose_last(WholeNumber modulus) {
        WholeNumber largest = 1;
        for (int candidate = 1; candidate < _goal; ++candidate) {
            const auto c = static_cast<std::size_t>(candidate);
            if (!_needed[c] || !_program.step(candidate).rounded() || _feeds_rounding[c]) continue;
            WholeNumber m = modulus;
            Level level = _level(m, candidate);
            for (int round = 0; round < 64 && !level.exact && !level.last_left && level.next_prime > 1;
                 ++round) {
                m *= level.next_prime;
                level = _level(m, candidate);
            }
            if (!level.last_left) continue;
            const WholeNumber factor = _program.step(candidate).divisor / level.coset[c];
            if (factor > largest) {
                largest = factor;
                _last_rounding = candidate;
            }
        }
    }

    const Level& _level_at(std::size_t index) {
        while (_levels.size() <= index) {
            const Level& previous = _levels.back();
            _levels.push_back(_level(previous.modulus * previous.next_prime, _last_rounding));
        }
        return _levels[index];
    }

    bool _reaches(WholeNumber price) {
        ++_evaluations;
        return _program.value(static_cast<std::int64_t>(price), _goal) >= 0;
    }

    // Checks the prices of a class one by one; where the budget runs out
    // first, the rest of the class waits in the queue.
    void _check_each(WholeNumber from, WholeNumber modulus, std::size_t level) {
        for (WholeNumber price = from; price <= _last; price += modulus) {
            if (_evaluations > _budget) {
                _queue.push({price, level, false});
                return;
            }
            if (_reaches(price)) {
                _queue.push({price, level, true});
                return;
            }
        }
    }

    // Where only the last rounding is left along the class from `base`,
    //   Q(t) = Q(0) + c * t + W * (v(t) - v(0)),
    // with v(t) = round((X + step * t) / d) its figure and W the whole
    // weight Q gives it. With u(t) = (2X + d + 2 step t) mod 2d,
    // v(t) = (2X + d + 2 step t - u(t)) / 2d, so Q(t) >= 0 is a bound on
    // u(t) that moves along a straight line: residue_hits.h finds the first
    // t that meets it. False where the sum may turn negative (rounding half
    // away from zero then differs).
    bool _solve_last(WholeNumber base, std::size_t index) {
        const Level& level = _levels[index];
        const auto f = static_cast<std::size_t>(_last_rounding);
        const WholeNumber modulus = level.modulus;
        const WholeNumber last_step = (_last - base) / modulus;
        ++_evaluations;
        std::array<WholeNumber, MAX_FIGURES> values;
        std::array<WholeNumber, MAX_FIGURES> sums;
        _program.evaluate(static_cast<std::int64_t>(base), values.data(), sums.data());
        const WholeNumber sum = sums[f];
        const WholeNumber sum_step = level.sum_step[f];
        if (sum < 0 || sum + sum_step * last_step < 0) return false;
        const WholeNumber q = values[static_cast<std::size_t>(_goal)];
        const WholeNumber c = level.step_without_last;
        const WholeNumber weight = _whole_weight[f];
        const WholeNumber d = _program.step(_last_rounding).divisor;
        const WholeNumber span = 2 * d;
        const WholeNumber u = remainder_of(2 * sum + d, span);
        std::optional<WholeNumber> steps;
        if (q >= 0) {
            steps = 0;
        } else if (weight == 0) {
            if (c > 0) steps = (-q + c - 1) / c;
        } else if (weight < 0) {
            // |W| u(t) >= |W| u(0) - 2d Q(0) - (2d c - 2 |W| step) t
            steps = first_remainder_above(2 * sum_step, u, span, -weight, -weight * u - span * q,
                                          span * c + 2 * weight * sum_step, last_step);
        } else {
            // W u(t) <= 2d Q(0) + W u(0) + (2d c + 2 W step) t, for 2d - 1 - u(t)
            steps = first_remainder_above(-2 * sum_step, span - 1 - u, span, weight,
                                          (span - 1) * weight - span * q - weight * u,
                                          span * c + 2 * weight * sum_step, last_step);
        }
        if (steps && *steps <= last_step) _queue.push({base + *steps * modulus, index, true});
        return true;
    }

    // Queues the class of `base`, from `base` on, with the first price its
    // bound leaves open.
    void _add(std::size_t index, WholeNumber base) {
        if (base > _last) return;
        ++_evaluations;
        const Level& level = _levels[index];
        std::array<WholeNumber, MAX_FIGURES> values;
        std::array<WholeNumber, MAX_FIGURES> sums;
        _program.evaluate(static_cast<std::int64_t>(base), values.data(), sums.data());
        const WholeNumber q = values[static_cast<std::size_t>(_goal)];
        const WholeNumber modulus = level.modulus;
        if (level.exact) {
            const WholeNumber step = level.step[static_cast<std::size_t>(_goal)];
            WholeNumber steps = 0;
            if (q < 0) {
                if (step <= 0) return;
                steps = (-q + step - 1) / step;
            }
            const WholeNumber price = base + steps * modulus;
            if (price <= _last) _queue.push({price, index, true});
            return;
        }
        // Q along the class stays below Q(base) + slope * (s - base) plus
        // what each rounding may still add to the effect it has at base.
        Real bound = real(q);
        Real size = std::fabs(bound) + 1;
        for (int figure = 1; figure < _goal; ++figure) {
            const auto f = static_cast<std::size_t>(figure);
            const FigureStep& step = _program.step(figure);
            const Real weight = _weight[f];
            if (!step.rounded() || weight == 0) continue;
            const Real at_base = real(values[f] * step.divisor - sums[f]) / real(step.divisor);
            const RoundingEffects effects =
                level.sum_moves[f] ? rounding_effects(sums[f], level.coset[f], step.divisor, _signed[f])
                                   : RoundingEffects{-0.5L, 0.5L};
            bound += weight * ((weight > 0 ? effects.highest : effects.lowest) - at_base);
            size += std::fabs(weight);
        }
        // Far more than the long double arithmetic can be off.
        bound += 1e-9L * size;
        WholeNumber key = base;
        if (bound < 0) {
            const Real slope = _weight[0] * real(modulus);
            if (!(slope > 0)) return;
            const Real steps = std::floor(-bound / slope * (1 - 1e-12L)) - 1;
            if (steps * real(modulus) > real(_last - base)) return;
            if (steps > 0) key = base + static_cast<WholeNumber>(static_cast<std::int64_t>(steps)) * modulus;
        }
        _queue.push({key, index, false});
    }

    const FigureProgram& _program;
    const WholeNumber _last;
    const int _goal;
    std::array<Real, MAX_FIGURES> _weight{};
    std::array<WholeNumber, MAX_FIGURES> _whole_weight{};
    std::array<bool, MAX_FIGURES> _needed{};
    // Whether a rounding's sum may be below zero.
    std::array<bool, MAX_FIGURES> _signed{};
    std::array<bool, MAX_FIGURES> _feeds_rounding{};
    int _last_rounding = -1;
    long _evaluations = 0;
    long _budget = 0;
    std::vector<Level> _levels;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> _queue;
};

}  // namespace

ReachingCent first_reaching_cent(const FigureProgram& program, std::int64_t first, std::int64_t last,
                                 std::int64_t modulus, std::int64_t residue) {
    if (first > last || modulus < 1) return {};
    // Prices one after another, from a price that misses skipping those
    // less than the shortfall divided by the largest rise of Q per step
    // ahead: cheap where the answer lies close to the first price. Classes:
    // cheap where it lies far. Both take turns with doubling budgets until
    // one of them has the answer, so a search costs about twice what the
    // cheaper of the two would.
    const WholeNumber rise = program.largest_rise(modulus);
    std::int64_t price = first + static_cast<std::int64_t>(remainder_of(residue - first, modulus));
    if (price > last) return {};
    std::optional<ClassSearch> classes;
    long spent = 0;
    for (long budget = FIRST_BUDGET; spent <= MAX_SEARCH_EVALUATIONS; budget *= 2) {
        // A price costs one evaluation of the program, a class several.
        for (long step = 0; step < PRICES_PER_CLASS * budget; ++step) {
            const WholeNumber q = program.value(price, program.last());
            if (q >= 0) return {price};
            if (rise <= 0) return {};
            const WholeNumber steps = (-q + rise - 1) / rise;
            if (steps > (last - price) / modulus) return {};
            price += static_cast<std::int64_t>(steps) * modulus;
        }
        if (!classes) {
            classes.emplace(program, last, modulus);
            classes->start(price);
        }
        const ReachingCent found = classes->resume(budget);
        if (found.decided) return found;
        spent += 2 * budget;
    }
    return {std::nullopt, false};
}

}  // namespace gewinnrechner
