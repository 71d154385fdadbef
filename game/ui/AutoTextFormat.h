#pragma once
// Gives a scene label the Russian/Chinese font when the language needs it, and nothing else:
// for labels whose text code sets later. Runs once, on its first frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Label;

class AutoTextFormat : public Behaviour {
 public:
  Handle<Label> text;

  void Start() override;
};

// The font fix every localised label starts with. Null, with the reason logged, when `owner`
// has no label or no localization table exists: the label then keeps what the editor set.
Label* FixLocalizedLabelFont(const Component& owner, const char* typeName, const Handle<Label>& text);

}  // namespace lurk
