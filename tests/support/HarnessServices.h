// The program's services over the fixed fake fonts for the tests of one
// suite: installed at the first call, taken down when the suite ends, so that
// the suites after it start as they would in a process of their own.
#pragma once

namespace tavelmir::test {

void UseHarnessServices();

}  // namespace tavelmir::test
