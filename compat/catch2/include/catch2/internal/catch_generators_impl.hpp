// GENERATE: values that the test case runs through, one per pass of its body, and the adapters
// over them (take, filter, map, repeat, chunk) and their sources (values, range, table,
// from_range). Each GENERATE is a generator point of the runner's sections.
#pragma once

#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/sections.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wconversion"

namespace Catch::Generators {

// Untyped half of the generator protocol. A new generator already stands on its first value, so
// get() is read first and next() is called just to move on. That is why FixedValuesGenerator and
// IteratorGenerator refuse to be built empty.
class GeneratorUntypedBase {
 public:
  GeneratorUntypedBase() = default;
  GeneratorUntypedBase(const GeneratorUntypedBase&) = delete;
  GeneratorUntypedBase& operator=(const GeneratorUntypedBase&) = delete;
  virtual ~GeneratorUntypedBase() = default;
  // Moves to the next value; false when there is none.
  virtual bool next() = 0;
};

template <class T>
class IGenerator : public GeneratorUntypedBase {
 public:
  using type = T;
  // The reference points into the generator and holds until next() at the latest: MapGenerator
  // overwrites its cached value there and ChunkGenerator clears its vector. Copy the value to keep
  // it longer.
  virtual const T& get() const = 0;
};

// Owning handle that lets the adapters nest without knowing the concrete generator. It can be
// moved but not copied, so handing it to an adapter gives up the source. Calls are forwarded
// without a null check, so the pointer must be set.
template <class T>
class GeneratorWrapper final {
 public:
  using type = T;
  // Takes ownership of the raw pointer; the caller must not delete it.
  GeneratorWrapper(IGenerator<T>* generator) : generator_(generator) {}
  GeneratorWrapper(std::unique_ptr<IGenerator<T>> generator) : generator_(std::move(generator)) {}
  const T& get() const { return generator_->get(); }
  bool next() { return generator_->next(); }

 private:
  std::unique_ptr<IGenerator<T>> generator_;
};

template <class T>
class SingleValueGenerator final : public IGenerator<T> {
 public:
  explicit SingleValueGenerator(T value) : value_(std::move(value)) {}
  const T& get() const override { return value_; }
  bool next() override { return false; }

 private:
  T value_;
};

template <class T>
class FixedValuesGenerator final : public IGenerator<T> {
 public:
  explicit FixedValuesGenerator(std::vector<T> values) : values_(std::move(values)) {
    // get() reads values_[0] before any next(), so at least one value must exist.
    if (values_.empty())
      throw std::logic_error("a generator of no values");
  }
  const T& get() const override { return values_[index_]; }
  bool next() override {
    // With three values the index goes 1, 2, 3 and the last step returns false. The index is then
    // past the end, so get() must not be called after a false.
    ++index_;
    return index_ < values_.size();
  }

 private:
  std::vector<T> values_;
  std::size_t index_ = 0;
};

// The decayed type makes the generator own a plain value instead of a reference or array;
// value("a") therefore holds a const char*.
template <class T>
GeneratorWrapper<std::decay_t<T>> value(T&& value) {
  return GeneratorWrapper<std::decay_t<T>>(
      std::make_unique<SingleValueGenerator<std::decay_t<T>>>(std::forward<T>(value)));
}
template <class T>
GeneratorWrapper<T> values(std::initializer_list<T> values) {
  return GeneratorWrapper<T>(std::make_unique<FixedValuesGenerator<T>>(values));
}

// The values of several generators one after the other.
template <class T>
class Generators : public IGenerator<T> {
 public:
  // The comma fold adds the arguments from left to right, which fixes the order of the values. An
  // rvalue GeneratorWrapper<T> is stored as it is; anything else goes to the template add() and
  // becomes a generator of one value.
  template <class... Gs>
  explicit Generators(Gs&&... generators) {
    (add(std::forward<Gs>(generators)), ...);
  }
  const T& get() const override { return generators_[current_].get(); }
  bool next() override {
    if (generators_[current_].next())
      return true;
    // The following generator already stands on its first value, so its next() is not called here;
    // doing so would skip that value. For 1, values({2, 3}) the calls give 2 (second generator,
    // untouched), then 3, then false.
    ++current_;
    return current_ < generators_.size();
  }

 private:
  void add(GeneratorWrapper<T>&& generator) { generators_.push_back(std::move(generator)); }
  // The cast converts each value to the common T. If the first argument of GENERATE is an int, a
  // later 2.5 becomes 2.
  template <class U>
  void add(U&& single) {
    generators_.push_back(GeneratorWrapper<T>(
        std::make_unique<SingleValueGenerator<T>>(static_cast<T>(std::forward<U>(single)))));
  }
  std::vector<GeneratorWrapper<T>> generators_;
  std::size_t current_ = 0;
};

// GENERATE(as<std::string>{}, "a", "b"): the values' type named.
template <class T>
struct as {};

// Chosen when the first argument is a generator: its element type becomes T, and later arguments
// must be wrappers of that same T or values that convert to it.
template <class T, class... Gs>
GeneratorWrapper<T> makeGenerators(GeneratorWrapper<T>&& generator, Gs&&... more) {
  return GeneratorWrapper<T>(
      std::make_unique<Generators<T>>(std::move(generator), std::forward<Gs>(more)...));
}
// The first plain value sets the type for all the others. A leading literal gives const char*, so
// as<std::string>{} is needed to obtain strings.
template <class T, class... Gs>
GeneratorWrapper<std::decay_t<T>> makeGenerators(T&& value, Gs&&... more) {
  return GeneratorWrapper<std::decay_t<T>>(std::make_unique<Generators<std::decay_t<T>>>(
      std::forward<T>(value), std::forward<Gs>(more)...));
}
template <class T, class... Gs>
GeneratorWrapper<T> makeGenerators(as<T>, Gs&&... more) {
  return GeneratorWrapper<T>(std::make_unique<Generators<T>>(std::forward<Gs>(more)...));
}

// Each row is one value of the generator, so the test body runs once per row. An empty table
// throws in FixedValuesGenerator.
template <class... Ts>
GeneratorWrapper<std::tuple<Ts...>> table(std::initializer_list<std::tuple<Ts...>> tuples) {
  return values<std::tuple<Ts...>>(tuples);
}

// ---- Adapters ----

template <class T>
class TakeGenerator final : public IGenerator<T> {
 public:
  // A limit of 0 is refused because the source's first value is visible through get() before
  // anything is counted.
  TakeGenerator(std::size_t target, GeneratorWrapper<T>&& generator)
      : generator_(std::move(generator)), target_(target) {
    if (target_ == 0)
      throw std::logic_error("take(0, ...) takes no values");
  }
  const T& get() const override { return generator_.get(); }
  // returned_ counts the values already used up. With take(2, ...) the first call sets it to 1 and
  // advances the source; the second sets it to 2 and returns false without asking the source for a
  // third value, so endless sources work.
  bool next() override {
    ++returned_;
    if (returned_ >= target_)
      return false;
    const bool more = generator_.next();
    // When the source ends early, the count jumps to the limit, so further calls return false
    // without touching the exhausted source.
    if (!more)
      returned_ = target_;
    return more;
  }

 private:
  GeneratorWrapper<T> generator_;
  std::size_t returned_ = 0;
  std::size_t target_;
};

template <class T>
GeneratorWrapper<T> take(std::size_t target, GeneratorWrapper<T>&& generator) {
  return GeneratorWrapper<T>(std::make_unique<TakeGenerator<T>>(target, std::move(generator)));
}

template <class T, class Predicate>
class FilterGenerator final : public IGenerator<T> {
 public:
  template <class P>
  FilterGenerator(P&& predicate, GeneratorWrapper<T>&& generator)
      : generator_(std::move(generator)), predicate_(std::forward<P>(predicate)) {
    // The source's first value has not been tested yet. If it is rejected, next() searches for the
    // first accepted one, so get() never shows a rejected value after construction succeeds.
    if (!predicate_(generator_.get()) && !next())
      throw std::logic_error("No valid value found in filtered generator");
  }
  const T& get() const override { return generator_.get(); }
  bool next() override {
    bool more = generator_.next();
    // Stops at an accepted value or at the end of the source. Keeping even numbers of 1, 2, 3, 4,
    // construction lands on 2, this call skips 3 and stops at 4, and the next one returns false.
    // An endless source without a further match never leaves the loop.
    while (more && !predicate_(generator_.get()))
      more = generator_.next();
    return more;
  }

 private:
  GeneratorWrapper<T> generator_;
  Predicate predicate_;
};

// The predicate is stored under its decayed type, so the generator keeps its own copy and does not
// refer to the caller's lambda.
template <class T, class Predicate>
GeneratorWrapper<T> filter(Predicate&& predicate, GeneratorWrapper<T>&& generator) {
  return GeneratorWrapper<T>(std::make_unique<FilterGenerator<T, std::decay_t<Predicate>>>(
      std::forward<Predicate>(predicate), std::move(generator)));
}

// The first pass reads the source and records its values; later passes replay the record, since a
// source cannot be rewound. T must be copyable. repeat(2, values({1, 2})) gives 1, 2, 1, 2.
template <class T>
class RepeatGenerator final : public IGenerator<T> {
 public:
  RepeatGenerator(std::size_t repeats, GeneratorWrapper<T>&& generator)
      : generator_(std::move(generator)), target_(repeats) {
    if (target_ == 0)
      throw std::logic_error("repeat(0, ...) repeats nothing");
  }
  const T& get() const override { return repeat_ == 0 ? generator_.get() : returned_[index_]; }
  bool next() override {
    if (repeat_ == 0) {
      // Recorded before the source moves, because next() may overwrite the value that get() refers
      // to.
      returned_.push_back(generator_.get());
      if (generator_.next())
        return true;
      // The source has ended, so the first pass is complete and get() switches to returned_ from
      // index 0. With one repeat, 1 < 1 is false and the generator ends here.
      ++repeat_;
      index_ = 0;
      return repeat_ < target_;
    }
    ++index_;
    if (index_ == returned_.size()) {
      index_ = 0;
      ++repeat_;
    }
    return repeat_ < target_;
  }

 private:
  GeneratorWrapper<T> generator_;
  std::vector<T> returned_;
  std::size_t target_;
  std::size_t repeat_ = 0;
  std::size_t index_ = 0;
};

template <class T>
GeneratorWrapper<T> repeat(std::size_t repeats, GeneratorWrapper<T>&& generator) {
  return GeneratorWrapper<T>(std::make_unique<RepeatGenerator<T>>(repeats, std::move(generator)));
}

// Keeps the function's result, because get() returns a reference and needs an object to refer to.
// The function thus runs once per source value, however often get() is called.
template <class T, class U, class Func>
class MapGenerator final : public IGenerator<T> {
 public:
  template <class F>
  MapGenerator(F&& function, GeneratorWrapper<U>&& generator)
      : generator_(std::move(generator)),
        function_(std::forward<F>(function)),
        cache_(function_(generator_.get())) {}
  const T& get() const override { return cache_; }
  bool next() override {
    const bool more = generator_.next();
    if (more)
      cache_ = function_(generator_.get());
    return more;
  }

 private:
  // The order of these members matters: cache_ is initialised by calling function_ on the value of
  // generator_, so both must be declared before it.
  GeneratorWrapper<U> generator_;
  Func function_;
  T cache_;
};

template <class Func, class U, class T = std::remove_cvref_t<std::invoke_result_t<Func, U>>>
GeneratorWrapper<T> map(Func&& function, GeneratorWrapper<U>&& generator) {
  return GeneratorWrapper<T>(std::make_unique<MapGenerator<T, U, std::decay_t<Func>>>(
      std::forward<Func>(function), std::move(generator)));
}
// Lets the caller name the result type: map<double>(f, g) stores doubles even if f returns int.
template <class T, class U, class Func>
GeneratorWrapper<T> map(Func&& function, GeneratorWrapper<U>&& generator) {
  return GeneratorWrapper<T>(std::make_unique<MapGenerator<T, U, std::decay_t<Func>>>(
      std::forward<Func>(function), std::move(generator)));
}

template <class T>
class ChunkGenerator final : public IGenerator<std::vector<T>> {
 public:
  // The first chunk is filled at once and must be complete. A size of 0 reads nothing: get() gives
  // an empty vector and next() keeps returning true, so something such as take() has to end it.
  ChunkGenerator(std::size_t size, GeneratorWrapper<T> generator)
      : generator_(std::move(generator)), target_(size) {
    chunk_.reserve(target_);
    if (target_ != 0) {
      // The source already stands on its first value, so that one is read without next(); each
      // further value needs one.
      chunk_.push_back(generator_.get());
      for (std::size_t i = 1; i < target_; ++i) {
        if (!generator_.next())
          throw std::logic_error("Not enough values to initialize the first chunk");
        chunk_.push_back(generator_.get());
      }
    }
  }
  const std::vector<T>& get() const override { return chunk_; }
  bool next() override {
    chunk_.clear();
    for (std::size_t i = 0; i < target_; ++i) {
      // An incomplete last chunk is dropped. Five values in chunks of two give two chunks; the
      // fifth is pushed, then the source ends and the result is false.
      if (!generator_.next())
        return false;
      chunk_.push_back(generator_.get());
    }
    return true;
  }

 private:
  GeneratorWrapper<T> generator_;
  std::vector<T> chunk_;
  std::size_t target_;
};

template <class T>
GeneratorWrapper<std::vector<T>> chunk(std::size_t size, GeneratorWrapper<T>&& generator) {
  return GeneratorWrapper<std::vector<T>>(
      std::make_unique<ChunkGenerator<T>>(size, std::move(generator)));
}

// ---- Sources ----

template <class T>
class RangeGenerator final : public IGenerator<T> {
 public:
  // The end is excluded: range(0, 5, 2) gives 0, 2, 4, and 6 < 5 then ends it. When start equals
  // end both checks are skipped and start is still produced once, as the first value is read
  // before next().
  RangeGenerator(const T& start, const T& end, const T& step)
      : current_(start), end_(end), step_(step), positive_(step > T(0)) {
    if (start != end && step == T(0))
      throw std::logic_error("A step of 0 never ends");
    // Rejects an upward range with a negative step and a downward one with a positive step.
    if (start != end && ((start > end) == positive_))
      throw std::logic_error("The step goes away from the end");
  }
  // Without a step the direction follows from the bounds: range(5, 2) on int steps by -1 and gives
  // 5, 4, 3.
  RangeGenerator(const T& start, const T& end)
      : RangeGenerator(start, end, start < end ? T(1) : T(-1)) {}
  const T& get() const override { return current_; }
  bool next() override {
    current_ += step_;
    return positive_ ? current_ < end_ : current_ > end_;
  }

 private:
  T current_;
  T end_;
  T step_;
  bool positive_;
};

template <class T>
requires std::is_arithmetic_v<T> GeneratorWrapper<T> range(const T& start, const T& end,
                                                           const T& step) {
  return GeneratorWrapper<T>(std::make_unique<RangeGenerator<T>>(start, end, step));
}
// Limited to integers, where a step of 1 is implied; a floating point range has to state its step.
template <class T>
requires std::is_integral_v<T> GeneratorWrapper<T> range(const T& start, const T& end) {
  return GeneratorWrapper<T>(std::make_unique<RangeGenerator<T>>(start, end));
}

template <class T>
class IteratorGenerator final : public IGenerator<T> {
 public:
  // Copies the whole sequence up front, so the container or iterators need not outlive the call,
  // and later changes to the container do not show.
  template <class It>
  IteratorGenerator(It first, It last) : elems_(first, last) {
    if (elems_.empty())
      throw std::logic_error("IteratorGenerator received no valid values");
  }
  const T& get() const override { return elems_[current_]; }
  bool next() override {
    ++current_;
    return current_ != elems_.size();
  }

 private:
  std::vector<T> elems_;
  std::size_t current_ = 0;
};

template <class It, class T = typename std::iterator_traits<It>::value_type>
GeneratorWrapper<T> from_range(It from, It to) {
  return GeneratorWrapper<T>(std::make_unique<IteratorGenerator<T>>(from, to));
}
template <class Container, class T = typename Container::value_type>
GeneratorWrapper<T> from_range(const Container& container) {
  return GeneratorWrapper<T>(
      std::make_unique<IteratorGenerator<T>>(std::begin(container), std::end(container)));
}

// ---- GENERATE itself ----

namespace Detail {

// A generator kept at its point by the runner's sections.
template <class T>
class Holder final : public runner::detail::GeneratorState {
 public:
  // The runner's base type gives no access to the value: get() is not an override, so generate()
  // casts back to Holder<T> to reach it.
  explicit Holder(GeneratorWrapper<T> generator) : generator_(std::move(generator)) {}
  bool next() override { return generator_.next(); }
  const T& get() const { return generator_.get(); }

 private:
  GeneratorWrapper<T> generator_;
};

template <class L>
using GeneratedType = typename std::invoke_result_t<const L&>::type;

// Erases the lambda type L, so that the runner can be handed one plain function pointer plus a
// void pointer. The cast below is valid just because generate() passes the address of an L along
// with make_holder<L>.
template <class L>
std::unique_ptr<runner::detail::GeneratorState> make_holder(const void* expression) {
  using T = GeneratedType<L>;
  const L& make = *static_cast<const L*>(expression);
  return std::make_unique<Holder<T>>(make());
}

}  // namespace Detail

// The cast to Holder is unchecked, so a key must stand for a single generated type. The returned
// reference points into the holder kept by the runner, not into the expression.
template <class L>
const Detail::GeneratedType<L>& generate(std::string_view key, const L& expression) {
  auto& state = runner::detail::generator_point(key, &Detail::make_holder<L>, &expression);
  return static_cast<Detail::Holder<Detail::GeneratedType<L>>&>(state).get();
}

}  // namespace Catch::Generators

namespace Catch {
using Generators::GeneratorWrapper;
}  // namespace Catch

// The counter separates two GENERATEs on the same line, whose file and line are equal.
#define INTERNAL_CATCH_GENERATE_KEY \
  __FILE__ ":" INTERNAL_CATCH_STRINGIZE(__LINE__) ":" INTERNAL_CATCH_STRINGIZE(__COUNTER__)

// `capture` is the lambda introducer. The arguments are evaluated inside the lambda, when
// make_holder calls it, and the using directive lets them name take, range and the others
// unqualified.
#define INTERNAL_CATCH_GENERATE(capture, ...) \
  ::Catch::Generators::generate(              \
      INTERNAL_CATCH_GENERATE_KEY, capture {  \
        using namespace ::Catch::Generators;  \
        return makeGenerators(__VA_ARGS__);   \
      })

#pragma GCC diagnostic pop
