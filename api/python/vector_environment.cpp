#include "api/python/vector_environment.h"

#include <sched.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace velbor_python {

int UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// About 20 to 50 microseconds of looking before a thread sleeps.
constexpr int SpinRounds = 2000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

VectorEnvironment::VectorEnvironment(int count, const Options& options,
                                     std::optional<std::uint64_t> seed, int threads) {
    if (count < 1) throw std::invalid_argument("a vector environment needs 1 or more boards");
    if (threads < 0) throw std::invalid_argument("threads must be 1 or more");
    for (int i = 0; i < count; ++i)
        environments_.push_back(std::make_unique<Environment>(
            options, seed ? std::optional<std::uint64_t>(*seed + static_cast<std::uint64_t>(i))
                          : std::nullopt));
    needsReset_.assign(static_cast<std::size_t>(count), 0);
    const std::size_t size = environments_.front()->ObservationSize();
    observations_.assign(size * environments_.size(), 0);
    if (options.observation == Observation::Rgb)
        for (std::size_t i = 0; i < environments_.size(); ++i)
            environments_[i]->KeepRgbIn(observations_.data() + i * size);
    const int wanted = threads == 0 ? UsableProcessors() : threads;
    for (int t = 1; t < std::min(wanted, count); ++t) workers_.emplace_back([this] { Work(); });
}

VectorEnvironment::~VectorEnvironment() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void VectorEnvironment::Reset(std::optional<std::uint64_t> seed, const Batch& out) {
    resetSeed_ = seed;
    Start(Job::Reset, out);
    Wait();
}

void VectorEnvironment::Send(const std::vector<int>& actions, const Batch& out) {
    if (actions.size() != environments_.size())
        throw std::invalid_argument(
            "one action per board: " + std::to_string(environments_.size()) + ", not " +
            std::to_string(actions.size()));
    for (const int action : actions)
        if (action < 0 || action >= ActionCount)
            throw std::invalid_argument("an action is 0 to 4, not " + std::to_string(action));
    if (pending_) throw std::logic_error("a step was sent and not yet received");
    actions_ = actions;
    Start(Job::Step, out);
}

void VectorEnvironment::Start(Job job, const Batch& out) {
    if (pending_) throw std::logic_error("a step was sent and not yet received");
    job_ = job;
    out_ = out;
    pending_ = true;
    // A thread still in the last job's TakeBoards may take a board of this
    // one as soon as the index is back at 0: the release makes the job's
    // fields visible to it first.
    unfinished_.store(Count(), std::memory_order_relaxed);
    nextIndex_.store(0, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
    std::lock_guard lock(mutex_);
    if (sleeping_ > 0) wake_.notify_all();
}

void VectorEnvironment::Wait() {
    if (!pending_) throw std::logic_error("no step was sent");
    TakeBoards();
    for (int round = 0; unfinished_.load(std::memory_order_acquire) != 0; ++round) {
        if (round < SpinRounds) {
            Pause();
            continue;
        }
        std::unique_lock lock(mutex_);
        waiting_ = true;
        done_.wait(lock, [this] { return unfinished_.load(std::memory_order_acquire) == 0; });
        waiting_ = false;
    }
    pending_ = false;
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void VectorEnvironment::TakeBoards() {
    for (int index; (index = nextIndex_.fetch_add(1, std::memory_order_acq_rel)) < Count();) {
        std::exception_ptr failure;
        try {
            RunOne(index);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = failure;
        }
        if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(mutex_);
            if (waiting_) done_.notify_all();
        }
    }
}

void VectorEnvironment::Work() {
    std::uint64_t seen = 0;
    for (;;) {
        for (int round = 0; generation_.load(std::memory_order_acquire) == seen; ++round) {
            if (round < SpinRounds) {
                Pause();
                continue;
            }
            std::unique_lock lock(mutex_);
            ++sleeping_;
            wake_.wait(lock, [&] {
                return stopping_ || generation_.load(std::memory_order_acquire) != seen;
            });
            --sleeping_;
            if (stopping_) return;
        }
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        seen = generation_.load(std::memory_order_acquire);
        TakeBoards();
    }
}

// One environment's part of the job, written to its slot of the batch.
void VectorEnvironment::RunOne(int index) {
    Environment& environment = *environments_[static_cast<std::size_t>(index)];
    const auto slot = static_cast<std::size_t>(index);
    Outcome outcome;
    if (job_ == Job::Reset || needsReset_[slot]) {
        environment.Reset(job_ == Job::Reset && resetSeed_
                              ? std::optional<std::uint64_t>(*resetSeed_ + slot)
                              : std::nullopt);
        needsReset_[slot] = 0;
    } else {
        outcome = environment.Step(actions_[slot]);
        needsReset_[slot] = outcome.terminated || outcome.truncated;
    }
    environment.CopyObservation(observations_.data() + slot * environment.ObservationSize());
    out_.rewards[slot] = static_cast<double>(outcome.reward);
    out_.terminated[slot] = outcome.terminated;
    out_.truncated[slot] = outcome.truncated;
    out_.frames[slot] = environment.Frame();
    out_.lives[slot] = environment.Lives();
    out_.scores[slot] = environment.Score();
}

}  // namespace velbor_python
