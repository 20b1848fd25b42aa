/*
 * Runs the mapping effect as one edit, with the settings copied at OK, so the lambda never reads
 * the global while it runs.
 */
#include "edit/distort.h"

#include "core/current_image.h"
#include "core/title.h"
#include "edit/edit.h"

DistortParams distortSettings;

int DistortOk() {
    const DistortParams params = distortSettings;
    EditRules rules;
    rules.caption = "Transform";
    return RunEdit(rules, [params](CDib& dib) {
        DistortImage(dib, params, false, ShowPercentInTitle);
        return 0;
    });
}
