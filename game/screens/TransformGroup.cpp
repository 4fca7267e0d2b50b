/*
 * Entering a leg initialises its data and each update steps it; when Handle returns false the
 * group enters the next leg, or calls OnOver after the last.
 */
#include "game/screens/TransformGroup.h"

void TransformState::OnEnter() {
  engine::Transform* tf = group ? group->m_TF.Get() : nullptr;
  if (tf && data) data->Init(*tf);
}

void TransformState::OnUpdate() {
  engine::Transform* tf = group ? group->m_TF.Get() : nullptr;
  // A moved object that is gone ends its legs at once.
  if (!tf || !data || !data->Handle(*tf)) {
    if (group) group->GoNext();
  }
}

void TransformGroup::AddState(std::unique_ptr<TransformData> data) {
  auto state = std::make_unique<TransformState>(itemCount);
  state->group = this;
  state->SetData(std::move(data));
  m_SM.AddState(state.get());
  states_.push_back(std::move(state));
  ++itemCount;
}

void TransformGroup::GoNext() {
  // cur starts at -1, so the first call enters leg 0; with two legs, the third call runs OnOver.
  ++cur;
  if (cur < itemCount) {
    m_SM.GoState(cur);
  } else {
    OnOver();
  }
}
