#pragma once
// The GUI's link to the asset project's definitions, the text table and the
// settings: it applies the GUI-wide colours of the definitions' group, keeps
// the component definitions, builds components from them, and keeps captions
// in step with the text table, the language and the settings they name.
//
// Captions: a component with the table-caption flag takes the text for its
// ID in the table's current language; any other keeps its caption as a
// template. Either may name settings in square brackets ("Volume [FX.Volume]");
// each is replaced by the setting's value, and the caption is written again
// whenever one of those settings is. Writing "GUI.Language" switches the
// table's language and rewrites every caption of the displayer's tree.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/Definitions.h"
#include "services/Service.h"

namespace Zubo
{
class LocalRegistry;
namespace Database
{
class Table;
}
namespace Strings
{
class XMLElement;
}
} // namespace Zubo

namespace GUI
{

class Component;
class ComponentContainer;
class GUIComponent;
class GUIComponentDisplayer;
struct OutputEvent;

class Loader : public Zubo::Service::Service
{
public:
    explicit Loader(GUIComponentDisplayer* displayer);
    ~Loader() override;
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Keeps a copy of the group and its definitions, sets the displayer's
    // colours from the group, remembers the table and the settings and
    // follows the settings' changes. False without a group.
    bool LoadDefinitions(const Zubo::Strings::XMLElement* group, Zubo::Database::Table* table,
                         Zubo::LocalRegistry* settings);

    const Zubo::Strings::XMLElement* GetGroup() const { return group_.get(); }
    // The definition whose "Name" is name, searched depth first; null when none.
    const Zubo::Strings::XMLElement* FindDefinition(const std::string& name) const;
    const ColourTable& Colours() const { return colours_; }
    Zubo::Database::Table* GetTable() const { return table_; }

    // A component of the definition's "Class" configured from it, with a
    // child component for every child definition; null (logged) when the
    // definition or its class is unknown. env gives the asset lookups.
    std::unique_ptr<GUIComponent> Build(const std::string& name, Zubo::IEnvironment* env) const;
    // Configures an existing component (a state's screen) from a definition
    // and adds its child definitions to it. False when there is none.
    bool ApplyDefinition(GUIComponent& into, const std::string& name, Zubo::IEnvironment* env) const;

    // Sets the caption of every live component under container from the
    // table or its template, binding it to the settings it names.
    void ApplyTexts(ComponentContainer& container);
    void ApplyText(Component& component);
    // The caption text a template gives with the current settings.
    std::string Expand(const std::string& text) const;

    // How many components are bound to a setting (for diagnostics and tests).
    std::size_t BindingCount(const std::string& setting) const;

private:
    void OnSettingChanged(int kind, const std::string& key);
    std::string ExpandAndBind(const std::string& text, Component* component, bool fromTable);
    void Watch(Component* component);
    void Unbind(Component* component);
    void OnComponentGone(Component* component);
    void OnComponentDestroyed(OutputEvent& event);
    void BuildChildren(GUIComponent& parent, const Zubo::Strings::XMLElement& definition,
                       Zubo::IEnvironment* env, int depth) const;
    void StopFollowingSettings();

    GUIComponentDisplayer* displayer_;
    std::unique_ptr<Zubo::Strings::XMLElement> group_;
    ColourTable colours_{};
    Zubo::Database::Table* table_ = nullptr;
    Zubo::LocalRegistry* settings_ = nullptr;
    // Setting name -> components whose table text names it.
    std::map<std::string, std::set<Component*>> tableBindings_;
    // Setting name -> component -> its caption template.
    std::map<std::string, std::map<Component*, std::string>> templateBindings_;
    // Components with a watcher of this loader; the templates they keep.
    std::map<Component*, std::string> watched_;
};

} // namespace GUI
