/*
 * Builds component trees from a group of XML definitions and keeps captions tied to settings
 * values. LoadDefinitions must run first: it clones the group, sets the colours and listens to the
 * settings registry. Build and ApplyDefinition then find a named element anywhere in the group and
 * create components through the class factories, recursing into child elements. ApplyText takes a
 * caption from the text table or from its own template and replaces each [name] with a settings
 * value. It records which components depend on which setting, and OnSettingChanged rewrites those
 * captions. Watchers on each bound component remove it from watched_ and the binding maps when it
 * is destroyed.
 */
#include "gui/Loader.h"

#include "base/GlobalClassRegistry.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "io/XMLElement.h"
#include "services/LocalRegistry.h"
#include "services/Table.h"

namespace GUI
{

namespace
{

// Definitions nest no deeper than this; deeper ones are left out.
constexpr int kMaxDefinitionDepth = 32;

// Depth-first search that tests each child before its subtree, so the first match in document
// order wins. The group element itself is never tested, and elements nested deeper than the limit
// are never found.
const Zubo::Strings::XMLElement* FindNamed(const Zubo::Strings::XMLElement& element, const std::string& name,
                                           int depth)
{
    if (depth > kMaxDefinitionDepth) return nullptr;
    for (const Zubo::Strings::XMLElement* child : element)
    {
        if (child->GetAttribute("Name") == name) return child;
        if (const Zubo::Strings::XMLElement* found = FindNamed(*child, name, depth + 1)) return found;
    }
    return nullptr;
}

// Only this element's own attributes are parsed; its child elements are built by BuildChildren. A
// missing Class means "GUI.Component", and an unknown class is logged and yields null.
std::unique_ptr<GUIComponent> BuildOne(const Zubo::Strings::XMLElement& definition, Zubo::IEnvironment* env)
{
    std::string className = definition.GetAttribute("Class");
    if (className.empty()) className = "GUI.Component";
    std::unique_ptr<GUIComponent> made = GetClassFactory().CreateAs<GUIComponent>(className);
    // A few GUI classes (the progress bar) live in the process-wide registry.
    if (!made) made = Zubo::Gamebase::GlobalClassRegistry::Instance().CreateAs<GUIComponent>(className);
    if (!made)
    {
        Zubo::LogError("GUI::Loader::Build Class (%s) of %s is not registered", className.c_str(),
                       definition.GetAttribute("Name").c_str());
        return nullptr;
    }
    made->ParseXML(&definition, env);
    return made;
}

} // namespace

Loader::Loader(GUIComponentDisplayer* displayer)
    : displayer_(displayer), colours_(Definitions::SystemColours(true))
{
}

// Every delegate is removed so that no component or setting calls back into a loader that is gone.
Loader::~Loader()
{
    StopFollowingSettings();
    for (const auto& [component, text] : watched_)
    {
        component->RemoveDestroyWatcher(Zubo::MakeDelegate<void(Component*)>(this, &Loader::OnComponentGone));
        component->RemoveHandler(OutputEvent::Destroyed,
                                 Zubo::MakeDelegate<void(OutputEvent&)>(this, &Loader::OnComponentDestroyed));
    }
}

void Loader::StopFollowingSettings()
{
    if (settings_)
        settings_->RemoveListener(
            Zubo::MakeDelegate<void(int, const std::string&)>(this, &Loader::OnSettingChanged));
    settings_ = nullptr;
}

bool Loader::LoadDefinitions(const Zubo::Strings::XMLElement* group, Zubo::Database::Table* table,
                             Zubo::LocalRegistry* settings)
{
    if (!group)
    {
        Zubo::LogError("GUI::Loader::LoadDefinitions without definitions");
        return false;
    }
    // The group is cloned, so the caller's element may be freed afterwards. The colours restart
    // from the system colours, so only the attributes of this group override them, and none carry
    // over from an earlier group.
    group_ = group->Clone();
    colours_ = Definitions::SystemColours(true);
    for (int i = 0; i < kColourCount; ++i)
    {
        const char* name = Definitions::GroupColourAttribute(i);
        if (group_->HasAttribute(name))
            colours_[static_cast<std::size_t>(i)] = Definitions::ParseColour(group_->GetAttribute(name));
    }
    if (displayer_) displayer_->SetColours(colours_);
    table_ = table;
    // The listener is moved only when the registry changes, so passing the same registry again
    // does not add a second listener.
    if (settings != settings_)
    {
        StopFollowingSettings();
        settings_ = settings;
        if (settings_)
            settings_->AddListener(
                Zubo::MakeDelegate<void(int, const std::string&)>(this, &Loader::OnSettingChanged));
    }
    return true;
}

const Zubo::Strings::XMLElement* Loader::FindDefinition(const std::string& name) const
{
    // Null until LoadDefinitions has succeeded.
    return group_ ? FindNamed(*group_, name, 0) : nullptr;
}

// ---------------------------------------------------------------- building

void Loader::BuildChildren(GUIComponent& parent, const Zubo::Strings::XMLElement& definition,
                           Zubo::IEnvironment* env, int depth) const
{
    // Part elements are left to the parent, which reads them itself. A child that cannot be built
    // is skipped, and its siblings are still built. The subtree of a child is built only after Add
    // accepts it.
    if (depth > kMaxDefinitionDepth) return;
    for (const Zubo::Strings::XMLElement* child : definition)
    {
        if (parent.IsPartElement(*child)) continue;
        std::unique_ptr<GUIComponent> made = BuildOne(*child, env);
        if (!made) continue;
        GUIComponent* raw = made.get();
        if (parent.Add(std::move(made))) BuildChildren(*raw, *child, env, depth + 1);
    }
}

std::unique_ptr<GUIComponent> Loader::Build(const std::string& name, Zubo::IEnvironment* env) const
{
    const Zubo::Strings::XMLElement* definition = FindDefinition(name);
    if (!definition)
    {
        Zubo::LogError("GUI::Loader::Build no definition named %s", name.c_str());
        return nullptr;
    }
    std::unique_ptr<GUIComponent> made = BuildOne(*definition, env);
    if (made) BuildChildren(*made, *definition, env, 1);
    return made;
}

bool Loader::ApplyDefinition(GUIComponent& into, const std::string& name, Zubo::IEnvironment* env) const
{
    const Zubo::Strings::XMLElement* definition = FindDefinition(name);
    if (!definition)
    {
        Zubo::LogError("GUI::Loader::ApplyDefinition no definition named %s", name.c_str());
        return false;
    }
    // The definition's attributes and child components are added to a component that already
    // exists, not to a new one.
    into.ParseXML(definition, env);
    BuildChildren(into, *definition, env, 1);
    return true;
}

// ---------------------------------------------------------------- captions

void Loader::ApplyTexts(ComponentContainer& container)
{
    // A component that is not live is skipped together with its whole subtree.
    for (std::size_t i = 0; i < container.ChildCount(); ++i)
    {
        Component* child = container.ChildAt(i);
        if (!child->IsLive()) continue;
        ApplyText(*child);
        ApplyTexts(*child);
    }
}

void Loader::ApplyText(Component& component)
{
    if (!component.IsLive()) return;
    // A table caption is row GetID, column 0, and without a table the caption stays as it is. Any
    // other caption uses its stored template first, because the caption already holds the expanded
    // text. For example, "Vol [Audio.Volume]" becomes "Vol 5", and reading "Vol 5" again would
    // lose the placeholder.
    const bool fromTable = component.HasFlag(Component::TableCaption);
    std::string text;
    if (fromTable)
    {
        if (!table_) return;
        text = table_->Get(component.GetID(), 0);
    }
    else
    {
        const auto it = watched_.find(&component);
        text = it != watched_.end() && !it->second.empty() ? it->second : component.Caption();
    }
    // Binding again replaces the component's earlier bindings.
    Unbind(&component);
    component.SetCaption(ExpandAndBind(text, &component, fromTable));
}

// Each [name] is replaced by its setting, and the search resumes after the inserted value, so
// brackets inside a value are not expanded again. For example, with a=10 and b=20, "HP [a]/[b]"
// becomes "HP 10/[b]", with from=5, and then "HP 10/20". An unclosed '[' ends the expansion and
// leaves the rest as it is.
std::string Loader::Expand(const std::string& text) const
{
    if (!settings_) return text;
    std::string result = text;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t open = result.find('[', from);
        if (open == std::string::npos) break;
        const std::size_t close = result.find(']', open + 1);
        if (close == std::string::npos) break;
        const std::string value = settings_->GetValue(result.substr(open + 1, close - open - 1));
        result.replace(open, close - open + 1, value);
        from = open + value.size();
    }
    return result;
}

// The original text is scanned, and one binding is recorded for each placeholder. Table bindings
// keep only the component, because the text is read again from the table. Template bindings keep
// the whole template. Text without placeholders, or any text when there are no settings, creates
// no binding and no watch.
std::string Loader::ExpandAndBind(const std::string& text, Component* component, bool fromTable)
{
    if (!settings_) return text;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t open = text.find('[', from);
        if (open == std::string::npos) break;
        const std::size_t close = text.find(']', open + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        if (fromTable)
            tableBindings_[name].insert(component);
        else
            templateBindings_[name][component] = text;
        Watch(component);
        if (!fromTable) watched_[component] = text;
        from = close + 1;
    }
    return Expand(text);
}

void Loader::Watch(Component* component)
{
    // Each component is watched once. Its entry stays empty for table captions and holds the
    // template otherwise.
    if (watched_.count(component) != 0) return;
    watched_[component] = {};
    component->AddDestroyWatcher(Zubo::MakeDelegate<void(Component*)>(this, &Loader::OnComponentGone));
    component->AddHandler(OutputEvent::Destroyed,
                          Zubo::MakeDelegate<void(OutputEvent&)>(this, &Loader::OnComponentDestroyed));
}

// Settings left with no components are erased, so BindingCount and OnSettingChanged find nothing
// for them.
void Loader::Unbind(Component* component)
{
    for (auto it = tableBindings_.begin(); it != tableBindings_.end();)
    {
        it->second.erase(component);
        it = it->second.empty() ? tableBindings_.erase(it) : std::next(it);
    }
    for (auto it = templateBindings_.begin(); it != templateBindings_.end();)
    {
        it->second.erase(component);
        it = it->second.empty() ? templateBindings_.erase(it) : std::next(it);
    }
}

void Loader::OnComponentGone(Component* component)
{
    Unbind(component);
    watched_.erase(component);
}

// Checking watched_ makes this a no-op once OnComponentGone has already dropped the component.
// Otherwise both registrations are removed here.
void Loader::OnComponentDestroyed(OutputEvent& event)
{
    Component* component = event.sender;
    if (!component || watched_.count(component) == 0) return;
    Unbind(component);
    watched_.erase(component);
    component->RemoveDestroyWatcher(Zubo::MakeDelegate<void(Component*)>(this, &Loader::OnComponentGone));
    component->RemoveHandler(OutputEvent::Destroyed,
                             Zubo::MakeDelegate<void(OutputEvent&)>(this, &Loader::OnComponentDestroyed));
}

// Counts the components bound to the setting in both maps.
std::size_t Loader::BindingCount(const std::string& setting) const
{
    std::size_t count = 0;
    if (const auto it = tableBindings_.find(setting); it != tableBindings_.end()) count += it->second.size();
    if (const auto it = templateBindings_.find(setting); it != templateBindings_.end())
        count += it->second.size();
    return count;
}

void Loader::OnSettingChanged(int, const std::string& key)
{
    std::unique_ptr<ComponentContainer::BusyScope> busy;
    // While the scope is open, components deleted by caption handlers are held until it ends, so
    // the loops below never reach a freed component.
    if (displayer_) busy = std::make_unique<ComponentContainer::BusyScope>(*displayer_);
    if (key == "GUI.Language" && table_ && settings_)
    {
        // A language change switches the table language to the parsed value and reapplies every
        // caption in the tree.
        table_->SetCurrentLanguage(static_cast<int>(Zubo::Strings::ParseInt(settings_->GetValue(key))));
        if (displayer_) ApplyTexts(*displayer_);
    }
    if (const auto it = tableBindings_.find(key); it != tableBindings_.end() && table_)
    {
        // The loop runs over a copy, because SetCaption handlers may change the bindings. Each
        // component is checked again against the current map before it is used.
        const std::set<Component*> bound = it->second;
        for (Component* component : bound)
        {
            // A caption handler may have destroyed a component of the list meanwhile.
            const auto now = tableBindings_.find(key);
            if (now == tableBindings_.end() || now->second.count(component) == 0) continue;
            // Table captions are read again from the table, which may now use another language,
            // and are not taken from a stored template.
            component->SetCaption(Expand(table_->Get(component->GetID(), 0)));
        }
    }
    if (const auto it = templateBindings_.find(key); it != templateBindings_.end())
    {
        const std::map<Component*, std::string> bound = it->second;
        for (const auto& [component, text] : bound)
        {
            const auto now = templateBindings_.find(key);
            if (now == templateBindings_.end() || now->second.count(component) == 0) continue;
            component->SetCaption(Expand(text));
        }
    }
}

} // namespace GUI
