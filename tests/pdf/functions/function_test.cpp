/*
 * Builds a small PDF document around one function object, loads the function and compares what it
 * computes with worked numbers. A table of cases drives one parameterised test: each row supplies
 * the objects, the inputs and the expected outputs, and a row with no expected outputs asserts
 * that loading is refused. Two further tests cover functions that load but whose call must fail,
 * either because the program misuses its stack or because the caller's spans have the wrong sizes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf/functions/function.h"
#include "tests/pdf/colorspaces/fixture_doc.h"

namespace {

// Rows fill these fields by position. Body, data and extra5 are all strings, so reordering them
// would still compile while giving the cases a different meaning.
struct EvalCase {
  const char* name;
  // Object 4 is the function; a stream when `data` is given. Objects 5 and 6 may serve it.
  std::string body;
  // Stream bytes: packed samples for type 0, program text for type 4. Sample rows pass an explicit
  // length because a string built from "\x00\xFF" alone would end at the zero byte and come out
  // empty, which selects the plain-object branch of the test.
  std::string data;
  // Object 5, the child that the stitching rows name in /Functions; left out of the document when
  // empty.
  std::string extra5;
  // Not read in rows that must be refused, since the test returns before the call; the {0} there
  // only fills the position.
  std::vector<float> inputs;
  std::vector<float> expected;  // empty: the function must not load
};

// The row's name, not the bytes of the case, when gtest lists or reports a parameter.
void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

class FunctionEvalTest : public testing::TestWithParam<EvalCase> {};

TEST_P(FunctionEvalTest, LoadsAndEvaluates) {
  const EvalCase& c = GetParam();
  FixtureDoc fixture;
  // Without data the body is a complete object with its own << >>; with data it holds only the
  // dictionary entries. SampledAsDictionary relies on this branch to present a sampled function
  // that has no stream.
  if (c.data.empty()) {
    fixture.Object(4, c.body);
  } else {
    fixture.Stream(4, c.body, c.data);
  }
  if (!c.extra5.empty()) fixture.Object(5, c.extra5);
  ASSERT_NE(fixture.Open(), nullptr);
  // Declared after the fixture, so the function is destroyed before the document it was loaded
  // from.
  std::unique_ptr<CPDF_Function> function = CPDF_Function::Load(fixture.Obj(4));
  if (c.expected.empty()) {
    EXPECT_EQ(function, nullptr);
    return;
  }
  // ASSERT rather than EXPECT, because the lines below dereference the pointer.
  ASSERT_NE(function, nullptr);
  ASSERT_EQ(function->CountInputs(), c.inputs.size());
  // The length of the expected list doubles as the required output count. Checking both counts
  // first makes a mismatch show up as such, not as a failed call.
  ASSERT_EQ(function->CountOutputs(), c.expected.size());
  std::vector<float> out(c.expected.size());
  ASSERT_TRUE(function->Call(c.inputs, out));
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-4) << i;
}

// One input, three outputs, each C0 + x^N * (C1 - C0): 0.5 gives 0.5, 0.25, 0. An input of 7 is
// clipped to 1 and gives 1, 0.5, 0. WrongSpanSizesFail depends on these counts too.
const std::string kType2 = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 1 >>";

// Some rows traced. StitchingSecondInterval: 0.75 lies halfway through 0.5 to 1, and /Encode 1 0
// maps that to 0.5. SampledDecode: the first 4-bit sample of 0x0F is 0, which /Decode [10 0] turns
// into 10. CalculatorArithmetic: 0.5 0.25 is copied and added to leave 0.5 0.25 0.75, the roll
// gives 0.75 0.5 0.25, and mul leaves 0.75 0.125. The closing lambda makes the row name part of
// the test name, so names must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionEvalTest,
    testing::Values(
        EvalCase{"ExponentialLinear", kType2, "", "", {0.5f}, {0.5f, 0.25f, 0}},
        EvalCase{"ExponentialSquare",
                 "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>", "", "", {0.5f},
                 {0.25f}},
        EvalCase{"ExponentialDefaultsC0C1", "<< /FunctionType 2 /Domain [0 1] /N 1 >>", "", "",
                 {0.3f}, {0.3f}},
        EvalCase{"InputClippedToDomain", kType2, "", "", {7.0f}, {1, 0.5f, 0}},
        EvalCase{"OutputClippedToRange",
                 "<< /FunctionType 2 /Domain [0 1] /Range [0 0.5] /N 1 >>", "", "", {0.9f},
                 {0.5f}},
        EvalCase{"ExponentialMismatchedC0C1",
                 "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1] /N 1 >>", "", "", {0}, {}},
        EvalCase{"ExponentialFractionalPowerOfNegative",
                 "<< /FunctionType 2 /Domain [-1 1] /N 0.5 >>", "", "", {0}, {}},
        EvalCase{"ExponentialWithoutDomain", "<< /FunctionType 2 /N 1 >>", "", "", {0}, {}},
        EvalCase{"DomainMinAboveMax", "<< /FunctionType 2 /Domain [1 0] /N 1 >>", "", "", {0},
                 {}},
        EvalCase{"StitchingSecondInterval",
                 "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 5 0 R] /Bounds [0.5] "
                 "/Encode [0 1 1 0] >>",
                 "", "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>", {0.75f},
                 {0.5f}},
        EvalCase{"StitchingFirstInterval",
                 "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 5 0 R] /Bounds [0.5] "
                 "/Encode [0 1 1 0] >>",
                 "", "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>", {0.25f},
                 {0.5f}},
        EvalCase{"StitchingContainsItself",
                 "<< /FunctionType 3 /Domain [0 1] /Functions [4 0 R] /Encode [0 1] >>", "", "",
                 {0}, {}},
        // Each level names the next twice: without a budget the load would take 2^N steps.
        EvalCase{"StitchingSharedFanOut",
                 "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 5 0 R 5 0 R 5 0 R 5 0 R "
                 "5 0 R 5 0 R 5 0 R] /Bounds [0.1 0.2 0.3 0.4 0.5 0.6 0.7] /Encode [0 1 0 1 0 1 "
                 "0 1 0 1 0 1 0 1 0 1] >>",
                 "",
                 "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 5 0 R 5 0 R 5 0 R 5 0 R 5 0 "
                 "R 5 0 R 5 0 R] /Bounds [0.1 0.2 0.3 0.4 0.5 0.6 0.7] /Encode [0 1 0 1 0 1 0 1 "
                 "0 1 0 1 0 1 0 1] >>",
                 {0}, {}},
        EvalCase{"StitchingOutputCountsDiffer",
                 "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 6 0 R] /Bounds [0.5] "
                 "/Encode [0 1 0 1] >>",
                 "", "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1] /N 1 >>", {0}, {}},
        EvalCase{"SampledInterpolates",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8",
                 std::string("\x00\xFF", 2), "", {0.25f}, {0.25f}},
        EvalCase{"SampledTwoInputs",
                 "/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8",
                 std::string("\x00\xFF\xFF\x00", 4), "", {0.5f, 0.5f}, {0.5f}},
        EvalCase{"SampledDecode",
                 "/FunctionType 0 /Domain [0 1] /Range [0 10] /Decode [10 0] /Size [2] "
                 "/BitsPerSample 4",
                 std::string("\x0F", 1), "", {0}, {10}},
        EvalCase{"Sampled16Bit",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 16",
                 std::string("\x00\x00\x80\x00", 4), "", {1}, {32768.0f / 65535}},
        // (e1 - e0) overflows, and 0 × infinity would be the grid position.
        EvalCase{"SampledEncodeOverflow",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 "
                 "/Encode [-300000000000000000000000000000000000000.0 "
                 "300000000000000000000000000000000000000.0]",
                 std::string("\x00\xFF", 2), "", {0}, {0}},
        EvalCase{"SampledHugeSize",
                 "/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [100000 100000] "
                 "/BitsPerSample 8",
                 std::string("\x00\xFF", 2), "", {0, 0}, {}},
        EvalCase{"SampledShortData",
                 "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] /BitsPerSample 8",
                 std::string("\x00\xFF", 2), "", {0}, {}},
        EvalCase{"SampledWithoutRange",
                 "/FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8",
                 std::string("\x00\xFF", 2), "", {0}, {}},
        EvalCase{"SampledAsDictionary",
                 "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
                 "", "", {0}, {}},
        EvalCase{"CalculatorArithmetic", "/FunctionType 4 /Domain [0 1 0 1] /Range [0 10 0 10]",
                 "{ 2 copy add 3 1 roll mul }", "", {0.5f, 0.25f}, {0.75f, 0.125f}},
        EvalCase{"CalculatorRollDownAndIndex",
                 "/FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                 "{ 3 -1 roll 2 index }", "", {0.1f, 0.2f, 0.3f}, {0.2f, 0.3f, 0.1f, 0.2f}},
        EvalCase{"CalculatorIfElse", "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                 "{ 0.5 gt { 1 } { 0 } ifelse }", "", {0.75f}, {1}},
        EvalCase{"CalculatorIf", "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                 "{ dup 0.5 lt { pop 0.1 } if }", "", {0.25f}, {0.1f}},
        EvalCase{"CalculatorTintToCmyk", "/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
                 "{ dup 0 mul exch dup 0.5 mul exch dup 0 mul exch 0 mul }", "", {1},
                 {0, 0.5f, 0, 0}},
        EvalCase{"CalculatorUnknownWord", "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                 "{ 1 frobnicate }", "", {0}, {}},
        EvalCase{"CalculatorUnbalanced", "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                 "{ { 1 }", "", {0}, {}},
        EvalCase{"CalculatorStrayProcedure", "/FunctionType 4 /Domain [0 1] /Range [0 1]",
                 "{ { 1 } 2 }", "", {0}, {}}),
    [](const testing::TestParamInfo<EvalCase>& info) { return std::string(info.param.name); });

// A program that loads but cannot run fails the call instead of answering made-up values.
TEST(FunctionCallTest, CalculatorStackFaultsFailTheCall) {
  std::string overflow = "{";
  // Nothing is popped, so with the input the program would need room for 201 values.
  for (int i = 0; i < 200; ++i) overflow += " 1";
  overflow += " }";
  // The call starts with one value on the stack. The second pop finds it empty, and "5 index"
  // reaches below the only value left.
  for (const std::string& program : {std::string("{ pop pop }"), overflow,
                                     std::string("{ 5 index }")}) {
    FixtureDoc fixture;
    fixture.Stream(4, "/FunctionType 4 /Domain [0 1] /Range [0 1]", program);
    ASSERT_NE(fixture.Open(), nullptr);
    std::unique_ptr<CPDF_Function> function = CPDF_Function::Load(fixture.Obj(4));
    // The programs are well formed, so loading must succeed; the fault appears only when they run.
    ASSERT_NE(function, nullptr) << program;
    float in = 0.5f;
    float out = 0;
    // One input and one output match /Domain and /Range, so the span sizes cannot be what fails
    // the call.
    EXPECT_FALSE(function->Call(std::span<const float>(&in, 1), std::span<float>(&out, 1)))
        << program;
  }
}

TEST(FunctionCallTest, WrongSpanSizesFail) {
  FixtureDoc fixture;
  fixture.Object(4, kType2);
  ASSERT_NE(fixture.Open(), nullptr);
  std::unique_ptr<CPDF_Function> function = CPDF_Function::Load(fixture.Obj(4));
  ASSERT_NE(function, nullptr);
  // Large enough for the biggest span used below, so the wrong sizes still point at real storage.
  float in[2] = {0, 0};
  float out[3] = {};
  // Two inputs instead of one, with the right three outputs. Each call gets only one size wrong,
  // so neither check can hide the absence of the other.
  EXPECT_FALSE(function->Call(std::span<const float>(in, 2), std::span<float>(out, 3)));
  // The input count is right here; two outputs are offered where the function has three.
  EXPECT_FALSE(function->Call(std::span<const float>(in, 1), std::span<float>(out, 2)));
}

}  // namespace
