// The Python module velbor._velbor: the environments of environment.h and
// vector_environment.h with numpy arrays. Observations are read-only arrays
// over the boards' own buffers; a vector environment's other results are new
// arrays each step, written in place by its threads. The interpreter's lock
// is released while boards run.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/python/environment.h"
#include "api/python/vector_environment.h"

namespace py = pybind11;
using velbor_python::Environment;
using velbor_python::EnvironmentState;
using velbor_python::Options;
using velbor_python::VectorEnvironment;

namespace {

Options MakeOptions(const std::string& game, std::optional<std::string> romDirectory, int frameSkip,
                    double stickyActions, std::int64_t maxFrames, const std::string& observation,
                    int noopMax) {
    return {game,      std::move(romDirectory),
            frameSkip, stickyActions,
            maxFrames, velbor_python::ObservationNamed(observation),
            noopMax};
}

// A read-only array over data, which owner keeps alive.
py::array ReadOnlyView(const std::uint8_t* data, const std::vector<std::size_t>& shape,
                       py::handle owner) {
    py::array view(py::dtype::of<std::uint8_t>(),
                   std::vector<py::ssize_t>(shape.begin(), shape.end()), {}, data, owner);
    view.attr("flags").attr("writeable") = false;
    return view;
}

// A vector environment and the arrays of the step sent and not yet received.
struct VectorBinding {
    struct Arrays {
        py::array_t<double> rewards;
        py::array_t<bool> terminated, truncated;
        py::array_t<std::int64_t> frames;
        py::array_t<std::int32_t> lives;
        py::array_t<std::int64_t> scores;
    };

    VectorBinding(int count, const Options& options, std::optional<std::uint64_t> seed, int threads)
        : environments(count, options, seed, threads) {}

    std::vector<py::ssize_t> ObservationShape(bool batched) const {
        std::vector<py::ssize_t> shape;
        if (batched) shape.push_back(environments.Count());
        for (const std::size_t side : environments.At(0).ObservationShape())
            shape.push_back(static_cast<py::ssize_t>(side));
        return shape;
    }

    // Arrays for the next job's results; refused while a step is in flight,
    // whose threads still write the arrays it was given.
    velbor_python::Batch NewArrays() {
        if (environments.Pending()) throw std::logic_error("a step was sent and not yet received");
        const py::ssize_t n = environments.Count();
        arrays = Arrays{py::array_t<double>(n),       py::array_t<bool>(n),
                        py::array_t<bool>(n),         py::array_t<std::int64_t>(n),
                        py::array_t<std::int32_t>(n), py::array_t<std::int64_t>(n)};
        return {arrays->rewards.mutable_data(),   arrays->terminated.mutable_data(),
                arrays->truncated.mutable_data(), arrays->frames.mutable_data(),
                arrays->lives.mutable_data(),     arrays->scores.mutable_data()};
    }

    // The observations (one array over the boards' buffers, made once) and
    // the other results of the job.
    py::tuple Results(py::handle self) {
        if (!observations) {
            const auto shape = ObservationShape(true);
            observations = ReadOnlyView(environments.Observations(),
                                        std::vector<std::size_t>(shape.begin(), shape.end()), self);
        }
        Arrays a = std::move(*arrays);
        arrays.reset();
        return py::make_tuple(observations, a.rewards, a.terminated, a.truncated, a.frames, a.lives,
                              a.scores);
    }

    // The arrays before the boards, so that a step still running when the
    // binding goes ends (the boards' destructor waits for it) before the
    // arrays it writes are freed.
    std::optional<Arrays> arrays;
    py::object observations;
    VectorEnvironment environments;
};

void TranslateError(const velbor_python::Error& error) {
    const py::module_ errors = py::module_::import("velbor.errors");
    const char* kind = "VelborError";
    if (error.Status() == VELBOR_UNKNOWN_GAME) kind = "UnknownGameError";
    if (error.Status() == VELBOR_MISSING_ROM_SET) kind = "MissingRomSetError";
    PyErr_SetString(errors.attr(kind).ptr(), error.what());
}

}  // namespace

PYBIND11_MODULE(_velbor, m) {
    m.doc() = "Boards of the maze-game arcade machine as learning environments";

    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const velbor_python::Error& error) {
            TranslateError(error);
        }
    });

    m.def("games", [] {
        std::vector<std::string> names;
        for (int i = 0; i < velbor_game_count(); ++i) names.emplace_back(velbor_game_name(i));
        return names;
    });
    m.def("usable_processors", &velbor_python::UsableProcessors);
    m.attr("ACTION_COUNT") = velbor_python::ActionCount;

    py::class_<EnvironmentState, std::shared_ptr<EnvironmentState>>(
        m, "State", "A whole environment's state, for restore_state");

    py::class_<Environment>(m, "Environment")
        .def(py::init([](const std::string& game, std::optional<std::string> romDirectory,
                         int frameSkip, double stickyActions, std::int64_t maxFrames,
                         const std::string& observation, int noopMax,
                         std::optional<std::uint64_t> seed) {
                 const Options options =
                     MakeOptions(game, std::move(romDirectory), frameSkip, stickyActions, maxFrames,
                                 observation, noopMax);
                 py::gil_scoped_release release;
                 return std::make_unique<Environment>(options, seed);
             }),
             py::arg("game"), py::arg("rom_dir"), py::arg("frame_skip"), py::arg("sticky_actions"),
             py::arg("max_frames"), py::arg("observation"), py::arg("noop_max"), py::arg("seed"))
        .def(
            "reset",
            [](Environment& environment, std::optional<std::uint64_t> seed) {
                py::gil_scoped_release release;
                environment.Reset(seed);
                environment.ObservationData();
            },
            py::arg("seed"))
        .def(
            "step",
            [](Environment& environment, int action) {
                velbor_python::Outcome outcome;
                {
                    py::gil_scoped_release release;
                    outcome = environment.Step(action);
                    environment.ObservationData();
                }
                return py::make_tuple(outcome.reward, outcome.terminated, outcome.truncated);
            },
            py::arg("action"))
        // The observation as the last reset or step left it; the array follows
        // every later step.
        .def("observation",
             [](py::object self) {
                 Environment& environment = self.cast<Environment&>();
                 return ReadOnlyView(environment.ObservationData(), environment.ObservationShape(),
                                     self);
             })
        .def("render",
             [](py::object self) {
                 Environment& environment = self.cast<Environment&>();
                 return ReadOnlyView(environment.Rgb(), {VELBOR_HEIGHT, VELBOR_WIDTH, 3}, self);
             })
        .def_property_readonly("observation_shape", &Environment::ObservationShape)
        .def_property_readonly("frame", &Environment::Frame)
        .def_property_readonly("lives", &Environment::Lives)
        .def_property_readonly("score", &Environment::Score)
        .def_property_readonly("ended", &Environment::Ended)
        .def("clone_state", &Environment::Clone)
        .def("restore_state", [](Environment& environment, const EnvironmentState& state) {
            py::gil_scoped_release release;
            environment.Restore(state);
            environment.ObservationData();
        });

    py::class_<VectorBinding>(m, "VectorEnvironment")
        .def(
            py::init([](int count, const std::string& game, std::optional<std::string> romDirectory,
                        int frameSkip, double stickyActions, std::int64_t maxFrames,
                        const std::string& observation, int noopMax,
                        std::optional<std::uint64_t> seed, int threads) {
                const Options options = MakeOptions(game, std::move(romDirectory), frameSkip,
                                                    stickyActions, maxFrames, observation, noopMax);
                py::gil_scoped_release release;
                return std::make_unique<VectorBinding>(count, options, seed, threads);
            }),
            py::arg("count"), py::arg("game"), py::arg("rom_dir"), py::arg("frame_skip"),
            py::arg("sticky_actions"), py::arg("max_frames"), py::arg("observation"),
            py::arg("noop_max"), py::arg("seed"), py::arg("threads"))
        .def_property_readonly("count",
                               [](const VectorBinding& v) { return v.environments.Count(); })
        .def_property_readonly("threads",
                               [](const VectorBinding& v) { return v.environments.Threads(); })
        .def_property_readonly("observation_shape",
                               [](const VectorBinding& v) { return v.ObservationShape(false); })
        .def(
            "reset",
            [](py::object self, std::optional<std::uint64_t> seed) {
                VectorBinding& v = self.cast<VectorBinding&>();
                const velbor_python::Batch out = v.NewArrays();
                {
                    py::gil_scoped_release release;
                    v.environments.Reset(seed, out);
                }
                return v.Results(self);
            },
            py::arg("seed"))
        .def(
            "send",
            [](VectorBinding& v,
               const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>&
                   actions) {
                if (actions.ndim() != 1)
                    throw std::invalid_argument("the actions are one number per board");
                const std::vector<int> taken(actions.data(), actions.data() + actions.size());
                v.environments.Send(taken, v.NewArrays());
            },
            py::arg("actions"))
        .def("recv", [](py::object self) {
            VectorBinding& v = self.cast<VectorBinding&>();
            {
                py::gil_scoped_release release;
                v.environments.Wait();
            }
            return v.Results(self);
        });
}
