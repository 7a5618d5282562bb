#pragma once
// The words of a message box. The dialog layer shows them; the layers below the screens use them to
// reach the user through the hooks the program installs.

enum class MsgIcon { None, Information, Exclamation, Question, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };
