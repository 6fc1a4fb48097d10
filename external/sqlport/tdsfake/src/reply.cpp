/*
 * Builds a scripted reply as a list of steps, one appended per call. Each method returns the same
 * object, so calls chain, and their order is the order of the steps. Steps are held through shared
 * pointers to const, so copying a Reply copies pointers and its result sets are shared.
 */
#include "reply_steps.h"

namespace tdsfake {
namespace {

using Kind = Reply::Step::Kind;

// The pointer is to a non-const Step so that callers can fill in the payload; adding it to steps_
// makes it read-only.
std::shared_ptr<Reply::Step> Make(Kind kind, int32_t number = 0) {
  auto step = std::make_shared<Reply::Step>();
  step->kind = kind;
  step->number = number;
  return step;
}

std::shared_ptr<Reply::Step> WithMessage(Kind kind, Message message) {
  auto step = Make(kind);
  step->message = std::move(message);
  return step;
}

}  // namespace

Reply& Reply::Rows(ResultSet set) {
  auto step = Make(Kind::Rows);
  step->rows = std::move(set);
  steps_.push_back(step);
  return *this;
}

Reply& Reply::Done(int32_t count) {
  steps_.push_back(Make(Kind::Done, count));
  return *this;
}

Reply& Reply::Info(Message message) {
  steps_.push_back(WithMessage(Kind::Info, std::move(message)));
  return *this;
}

Reply& Reply::Error(Message message) {
  steps_.push_back(WithMessage(Kind::Error, std::move(message)));
  return *this;
}

Reply& Reply::Fail(Message message) {
  steps_.push_back(WithMessage(Kind::Fail, std::move(message)));
  return *this;
}

Reply& Reply::Delay(int milliseconds) {
  steps_.push_back(Make(Kind::Delay, milliseconds));
  return *this;
}

Reply& Reply::Status(int32_t status) {
  steps_.push_back(Make(Kind::Status, status));
  return *this;
}

Reply& Reply::Outputs(std::vector<OutputValue> values) {
  auto step = Make(Kind::Outputs);
  step->outputs = std::move(values);
  steps_.push_back(step);
  return *this;
}

Reply& Reply::Drop() {
  steps_.push_back(Make(Kind::Drop));
  return *this;
}

}  // namespace tdsfake
