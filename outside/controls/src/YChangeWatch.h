// A control's ear on the change-notification hub: when the document or the
// controller it was handed answers IDatabaseWatch, changes of the document's
// database reach the control's callback, whoever in the process made them.
#pragma once

#include <dbconnect/IDatabaseWatch.h>

#include <functional>
#include <string>

class YChangeWatch {
 public:
  YChangeWatch() = default;
  ~YChangeWatch() { Stop(); }
  YChangeWatch(const YChangeWatch&) = delete;
  YChangeWatch& operator=(const YChangeWatch&) = delete;

  // Listens through the first of the two that offers the hub; false when none does.
  bool Start(IUnknown* document, IUnknown* controller, const std::string& server, const std::string& database,
             std::function<void()> changed);
  void Stop();

 private:
  class Sink;
  IDatabaseWatch* m_pWatch = nullptr;  // one reference
  Sink* m_pSink = nullptr;             // one reference; the hub holds its own
};
