// The exception boundary of the in-process servers: every interface operation
// runs its body through AfxServerBoundary, so nothing thrown inside a
// component reaches a caller in another module. Running out of memory answers
// the operation's out-of-memory result, every other failure its documented
// failure result.
#pragma once

#include <afxexcept.h>
#include <winerror.h>

#include <exception>
#include <new>
#include <type_traits>

// What an operation answers when its body throws.
template <class R>
struct AfxServerResults {
  R outOfMemory;
  R failure;
};

// The usual answers of an operation that returns a result code.
inline constexpr AfxServerResults<HRESULT> kAfxServerHResults{E_OUTOFMEMORY, E_FAIL};

// A component that keeps a last error gets every standard exception other
// than exhausted memory before the failure is answered (the database
// library's exceptions carry their text that way).
struct AfxNoErrorSink {
  void operator()(const std::exception&) const {}
};

template <class R, class Body, class Sink = AfxNoErrorSink>
R AfxServerBoundary(const AfxServerResults<R>& results, Body&& body, Sink&& sink = Sink()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return results.outOfMemory;
  } catch (CMemoryException* e) {
    e->Delete();
    return results.outOfMemory;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception& e) {
    try {
      sink(e);
    } catch (...) {
      // Keeping the text failed: the failure is answered all the same.
    }
  } catch (...) {
  }
  return results.failure;
}

// For operations without a result: the body's effect is lost, nothing more.
template <class Body, class Sink = AfxNoErrorSink>
void AfxServerBoundaryVoid(Body&& body, Sink&& sink = Sink()) {
  AfxServerBoundary(AfxServerResults<int>{0, 0},
                    [&] {
                      body();
                      return 0;
                    },
                    sink);
}

// An operation that answers a result code.
template <class Body, class Sink = AfxNoErrorSink>
HRESULT AfxServerCall(Body&& body, Sink&& sink = Sink()) {
  return AfxServerBoundary(kAfxServerHResults, body, sink);
}
