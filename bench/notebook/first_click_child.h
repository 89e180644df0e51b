#pragma once

#include <QString>

#include <functional>

// A benchmark of the first click of a process runs each click in a child process of this program: the
// parent starts the program again with `variable` set to what the child is to time, and the program's main
// hands the run to the function registered here instead of running the benchmarks. The child prints its
// figure on its standard output.
namespace FirstClickChild {

inline constexpr char variable[] = "VORNIC_BENCH_FIRST_CLICK";

// The child's run, given the variable's value; its result is the process's exit code.
inline std::function<int(const QString &)> &run()
{
    static std::function<int(const QString &)> registered;
    return registered;
}

} // namespace FirstClickChild
