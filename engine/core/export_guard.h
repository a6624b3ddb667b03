#pragma once
// No exception leaves the C surface: every export's body is a function-try-block whose handler
// reports the exception and returns the export's failure result. A host written in C (or any
// language) cannot catch a C++ exception; one escaping would end the process.
namespace zovrik {

// Shows the exception being handled through the message handler: "メモリが足りません。" when
// memory ran out, "処理を続けられません。(reason)" for any other. Never throws; call it only
// from a catch block.
void showEscapedException() noexcept;

// The handler's body: reports the exception and gives the export's failure result.
template <class Result>
Result exportFailed(Result failure) noexcept {
    showEscapedException();
    return failure;
}
inline void exportFailed() noexcept { showEscapedException(); }

}  // namespace zovrik
