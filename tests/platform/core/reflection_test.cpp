// Registered fields and operations: reading and setting fields from text, and bindings calling
// operations with their argument.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/core/Binding.h"
#include "platform/core/Reflection.h"

namespace sl::test {
namespace {

// Has a field for each kind the tests read, and operations that append to calls, so a test can
// check which ran, in what order and with what argument.
class ReflectProbe : public Component {
public:
    int count = 3;
    float speed = 1.5f;
    bool armed = false;
    std::string label = "start";
    std::vector<float> weights{1.5f, 2, 0.25f};
    std::vector<ObjRef> targets;
    Handle<GameObject> door;

    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    // Uses formatNumber because std::to_string would write 0.5 as 0.500000.
    void Scale(float f) { calls.push_back("Scale " + formatNumber(f)); }
    void Name(std::string s) { calls.push_back("Name " + s); }
    // The sender may be null, and is then recorded as such instead of being read.
    void Pressed(GameObject* by) { calls.push_back("Pressed by " + (by ? by->name() : std::string("null"))); }
};

// The strings here are the names that field lookups and bindings use, so renaming one breaks
// whoever refers to it by text. The calls list is left out because only the tests read it.
SL_REGISTER_CLASS(ReflectProbe) {
    c.field("count", &ReflectProbe::count);
    c.field("speed", &ReflectProbe::speed);
    c.field("armed", &ReflectProbe::armed);
    c.field("label", &ReflectProbe::label);
    c.field("weights", &ReflectProbe::weights);
    c.field("targets", &ReflectProbe::targets);
    c.field("door", &ReflectProbe::door);
    c.op("Ping", &ReflectProbe::Ping);
    c.op("Add", &ReflectProbe::Add);
    c.op("Scale", &ReflectProbe::Scale);
    c.op("Name", &ReflectProbe::Name);
    c.op("Pressed", &ReflectProbe::Pressed);
}

// Fields declared with the rules of what they take: an index into a list of its own, a flag that
// only holds once another field is set, a share with two rules.
class RuledProbe : public Component {
public:
    SL_FIELD(std::vector<int>, prices);
    // The rule reads prices when a value is being set, so the same text may be accepted at one
    // time and refused at another. The initial 0 does not go through it and stands even while
    // prices is empty.
    SL_FIELD(int, shown, accepts(&RuledProbe::isPrice, "the index of one of the prices")) = 0;
    SL_FIELD(bool, sold, accepts(&RuledProbe::canSell, "True only once a price is shown")) = false;
    // Both rules must hold. Each carries its own wording, and the field's rule text joins them
    // with a semicolon.
    SL_FIELD(float, share,
             accepts(&RuledProbe::notNegative, "0 or more").accepts(&RuledProbe::atMostOne, "1 at most")) = 0;
    SL_FIELD(std::string, code, accepts(&RuledProbe::isShort, "up to 3 letters"));

private:
    // With two prices, 0 and 1 pass while -1 and 2 fail; with none, no index passes.
    bool isPrice(int i) const { return i >= 0 && size_t(i) < prices.size(); }
    // False passes whatever the prices are, so the flag can be cleared at any time; True needs at
    // least one price.
    bool canSell(bool v) const { return !v || !prices.empty(); }
    bool notNegative(float v) const { return v >= 0; }
    bool atMostOne(float v) const { return v <= 1; }
    bool isShort(const std::string& v) const { return v.size() <= 3; }
};

// The body is empty because SL_FIELD already declares the fields together with their rules; the
// test below finds them by name all the same.
SL_REGISTER_CLASS(RuledProbe) {}

class ReflectionFields : public CoreFixture {
protected:
    // The base fixture is built first, so its world is ready here. The probe must stay declared
    // above info, which is read from it.
    ReflectProbe* probe = world.createObject("Probe")->addComponent<ReflectProbe>();
    const ClassInfo* info = probe->classInfo();
};

// The instance, the name and the C++ type must all lead to the same ClassInfo object, hence the
// comparison of pointers. An unknown field name gives null.
TEST_F(ReflectionFields, ClassIsFoundByNameAndType) {
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(probe->className(), "ReflectProbe");
    EXPECT_EQ(Reflection::find("ReflectProbe"), info);
    EXPECT_EQ(Reflection::find(typeid(ReflectProbe)), info);
    EXPECT_EQ(world.firstLive("ReflectProbe"), probe);
    EXPECT_EQ(info->field("nothing"), nullptr);
}

// The rows run in order on one probe, so a refused row reads back what an earlier row set. A
// number must use up the whole text: "12abc" is refused, not read as 12. Accepted values read back
// in one standard form, so "1e3" becomes 1000 and "1" becomes True.
TEST_F(ReflectionFields, SetFromTextAndReadBack) {
    ASSERT_NE(info, nullptr);
    const struct {
        const char* field;
        FieldKind kind;
        const char* text;
        bool accepted;
        const char* readBack;  // a refused text leaves the value as it was
    } rows[] = {
        {"count", FieldKind::Int, "42", true, "42"},
        {"count", FieldKind::Int, "-7", true, "-7"},
        {"count", FieldKind::Int, "4.5", false, "-7"},
        {"count", FieldKind::Int, "12abc", false, "-7"},
        {"count", FieldKind::Int, "", false, "-7"},
        {"speed", FieldKind::Float, "2.5", true, "2.5"},
        {"speed", FieldKind::Float, "0.1", true, "0.1"},
        {"speed", FieldKind::Float, "1e3", true, "1000"},
        {"speed", FieldKind::Float, "fast", false, "1000"},
        {"speed", FieldKind::Float, "3x", false, "1000"},
        {"armed", FieldKind::Bool, "True", true, "True"},
        {"armed", FieldKind::Bool, "false", true, "False"},
        {"armed", FieldKind::Bool, "1", true, "True"},
        {"armed", FieldKind::Bool, "yes", false, "True"},
        {"label", FieldKind::Text, "Hello bus", true, "Hello bus"},
        {"label", FieldKind::Text, "", true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " <- \"" + row.text + "\"");
        const FieldInfo* f = info->field(row.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, row.kind);
        EXPECT_FALSE(f->isArray);
        // Checked with ASSERT because the next line calls it; reference fields have no setter.
        ASSERT_TRUE(f->set);
        EXPECT_EQ(f->set(*probe, row.text), row.accepted);
        EXPECT_EQ(f->text(*probe, 0), row.readBack);
    }
    EXPECT_EQ(probe->count, -7);
    EXPECT_FLOAT_EQ(probe->speed, 1000);
    EXPECT_TRUE(probe->armed);
    EXPECT_EQ(probe->label, "");
}

// A value the rules refuse is not written, and the field says what it takes.
TEST_F(ReflectionFields, DeclaredRulesRefuseWhatTheComponentCannotWorkWith) {
    auto* ruled = world.createObject("Ruled")->addComponent<RuledProbe>();
    const ClassInfo* rules = ruled->classInfo();
    const struct {
        const char* field;
        bool withPrices;
        const char* text;
        bool accepted;
        const char* readBack;
    } rows[] = {
        {"shown", false, "0", false, "0"},       {"sold", false, "True", false, "False"},
        {"sold", false, "False", true, "False"}, {"shown", true, "1", true, "1"},
        {"shown", true, "2", false, "1"},        {"shown", true, "-1", false, "1"},
        {"shown", true, "x", false, "1"},        {"sold", true, "True", true, "True"},
        {"share", true, "0.5", true, "0.5"},     {"share", true, "-0.5", false, "0.5"},
        {"share", true, "1.5", false, "0.5"},    {"code", true, "abc", true, "abc"},
        {"code", true, "abcd", false, "abc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " <- \"" + row.text + "\"");
        // The prices are replaced for every row while the other fields keep their values. That is
        // why "shown" still reads 1 after "2" is refused: index 2 is past the two prices.
        ruled->prices = row.withPrices ? std::vector<int>{500, 900} : std::vector<int>{};
        const FieldInfo* f = rules->field(row.field);
        ASSERT_NE(f, nullptr);
        // Text that does not parse, such as "x" for an index, is refused the same way as a value
        // that breaks a rule: false comes back and the field is unchanged.
        EXPECT_EQ(f->set(*ruled, row.text), row.accepted);
        EXPECT_EQ(f->text(*ruled, 0), row.readBack);
    }
    EXPECT_EQ(rules->field("shown")->rule, "the index of one of the prices");
    EXPECT_EQ(rules->field("share")->rule, "0 or more; 1 at most");
    EXPECT_EQ(info->field("count")->rule, "") << "a field without rules takes any value of its type";
}

TEST_F(ReflectionFields, ArraysAndReferencesReadAsText) {
    ASSERT_NE(info, nullptr);
    const FieldInfo* weights = info->field("weights");
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->kind, FieldKind::NumberArray);
    EXPECT_TRUE(weights->isArray);
    ASSERT_EQ(weights->size(*probe), 3u);
    EXPECT_EQ(weights->text(*probe, 0), "1.5");
    EXPECT_EQ(weights->text(*probe, 1), "2");
    EXPECT_EQ(weights->text(*probe, 2), "0.25");
    // An index past the end reads as a question mark, which sets it apart from an empty slot in a
    // reference array, read as "null".
    EXPECT_EQ(weights->text(*probe, 3), "?");

    GameObject* a = world.createObject("StopA");
    GameObject* c = world.createObject("StopC");
    // The null in the middle keeps its place, so StopC is at index 2 and not 1.
    probe->targets = {a, nullptr, c};
    probe->door = a;
    const FieldInfo* targets = info->field("targets");
    const FieldInfo* door = info->field("door");
    ASSERT_NE(targets, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(targets->kind, FieldKind::ObjectRefArray);
    EXPECT_EQ(door->kind, FieldKind::ObjectRef);
    EXPECT_FALSE(door->set) << "references are wired where the scene is built, not from text";
    EXPECT_EQ(targets->text(*probe, 0), "StopA");
    EXPECT_EQ(targets->text(*probe, 1), "null");
    EXPECT_EQ(targets->object(*probe, 0), a);
    EXPECT_EQ(door->text(*probe, 0), "StopA");

    world.destroy(a);
    // Destroying an object only marks it; the frame completes the removal, so the references are
    // read after it.
    runFrames(world);
    EXPECT_EQ(targets->text(*probe, 0), "null");
    EXPECT_EQ(targets->object(*probe, 0), nullptr);
    // The slot of the destroyed object stays in the array and reads as null, so the indexes after
    // it do not move.
    EXPECT_EQ(targets->text(*probe, 2), "StopC");
    EXPECT_EQ(door->object(*probe, 0), nullptr);
}

// Empty text is an argument only for the kind that takes none. Floats must be finite: 1e39 is
// beyond the largest float, about 3.4e38, and is refused, while 3e38 fits. An object is never made
// from text.
TEST(ReflectionArgs, ParseByKind) {
    const struct {
        ArgKind kind;
        const char* text;
        std::optional<Arg> expected;
    } rows[] = {
        {ArgKind::None, "", Arg{}},
        {ArgKind::None, "x", std::nullopt},
        {ArgKind::Int, "12", Arg(12)},
        {ArgKind::Int, "1.5", std::nullopt},
        {ArgKind::Float, "1.5", Arg(1.5f)},
        {ArgKind::Float, "", std::nullopt},
        {ArgKind::Float, "nan", std::nullopt},
        {ArgKind::Float, "inf", std::nullopt},
        {ArgKind::Float, "-inf", std::nullopt},
        {ArgKind::Float, "1e39", std::nullopt},
        {ArgKind::Float, "3e38", Arg(3e38f)},
        {ArgKind::Bool, "True", Arg(true)},
        {ArgKind::Bool, "maybe", std::nullopt},
        {ArgKind::Text, "two words", Arg(std::string("two words"))},
        {ArgKind::Object, "Bus", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(argKindName(row.kind)) + " from \"" + row.text + "\"");
        EXPECT_EQ(parseArg(row.kind, row.text), row.expected);
    }
    // The nearest float to 0.1 is not exactly 0.1, yet the text is the short form that a person
    // would write, and whole numbers get no decimal point.
    EXPECT_EQ(formatNumber(0.1f), "0.1");
    EXPECT_EQ(formatNumber(-3), "-3");
    EXPECT_EQ(formatNumber(2.75f), "2.75");
}

class ReflectionBindings : public CoreFixture {
protected:
    ReflectProbe* probe = world.createObject("Probe")->addComponent<ReflectProbe>();
    // Stands in for whatever fires the bindings; it reaches an operation only through a binding
    // added with addSender.
    GameObject* button = world.createObject("PlayButton");
};

TEST_F(ReflectionBindings, CallTheOperationWithItsArgument) {
    BindingList list;
    list.add(probe, "Ping");
    list.add(probe, "Add", Arg(5));
    list.add(probe, "Scale", Arg(0.5f));
    list.add(probe, "Name", Arg(std::string("day")));
    // No argument is stored for this one. The object given to invoke is passed on, which is why
    // the call reads "Pressed by PlayButton".
    list.addSender(probe, "Pressed");
    list.invoke(button);
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"Ping", "Add 5", "Scale 0.5", "Name day", "Pressed by PlayButton"}));
    // The kind of the stored argument and the kind the operation declares are found separately,
    // and a binding is good only if they agree.
    EXPECT_EQ(list.bindings()[1].argKind(), ArgKind::Int);
    EXPECT_EQ(list.bindings()[1].resolve()->param, ArgKind::Int);
}

TEST_F(ReflectionBindings, RefuseAWrongArgumentOrAGoneTarget) {
    // Add takes an int, and the 2.5 is neither rounded nor cut to fit: the binding does not
    // resolve, so nothing is called.
    Binding wrongKind{probe, "Add", Arg(2.5f)};
    EXPECT_EQ(wrongKind.resolve(), nullptr);
    EXPECT_FALSE(wrongKind.invoke(button));
    // The wording is the same as for a name that does not exist. Both resolve and invoke ran
    // above, yet only one warning is expected.
    EXPECT_EQ(world.log().count("warning: binding to unknown operation ReflectProbe.Add"), 1u);

    Binding unknown{probe, "Explode", {}};
    EXPECT_FALSE(unknown.invoke(button));
    EXPECT_EQ(world.log().count("warning: binding to unknown operation ReflectProbe.Explode"), 1u);

    Binding ping{probe, "Ping", {}};
    // From the next frame on the probe pointer is dead and must not be used. The binding notices
    // this by itself and refuses, though Ping is still a registered operation.
    world.destroy(&probe->gameObject());
    runFrames(world);
    EXPECT_EQ(ping.resolve(), nullptr);
    EXPECT_FALSE(ping.invoke(button));
}

}  // namespace
}  // namespace sl::test
