#ifndef VX_INTERMAIL_INTER_MAIL_SYSTEM_H_
#define VX_INTERMAIL_INTER_MAIL_SYSTEM_H_

#include <cstdint>
#include <string>

#include "mailer/mailer_system_file.h"

namespace vx {

/// InterMail's FD.SYS, found through the variable IM.
class InterMailSystem : public MailerSystemFile {
 public:
  explicit InterMailSystem(Platform& platform);

  /// Bit n - 1 for every present entry n of the ten-entry table.
  std::uint32_t AccessMask() const;

 protected:
  /// IM up to its first blank, then a backslash; neither upper-cased nor
  /// normalised.
  std::string WorkOutDirectory() override;
  /// A backslash doubled by the directory rule is opened as one.
  std::string FilePath() override;
  /// Names the full path, upper-cased.
  std::string LoadOpenErrorText(const std::string& path) override;
  bool MemoryForSealing() override;
  void ReportNoMemoryForSealing() override;
};

}  // namespace vx

#endif  // VX_INTERMAIL_INTER_MAIL_SYSTEM_H_
