// The built-in common values and the five pick-list tables filled from them.
#include "app/app.h"

namespace {
// Twelve widths, twelve heights, then the five ratios as width terms, height terms and names.
constexpr data_entry app_data_entries[] = {
    data_entry::number(200),   data_entry::number(240),   data_entry::number(320),
    data_entry::number(480),   data_entry::number(640),   data_entry::number(720),
    data_entry::number(768),   data_entry::number(800),   data_entry::number(960),
    data_entry::number(1024),  data_entry::number(1280),  data_entry::number(1920),

    data_entry::number(180),   data_entry::number(240),   data_entry::number(320),
    data_entry::number(360),   data_entry::number(480),   data_entry::number(576),
    data_entry::number(600),   data_entry::number(640),   data_entry::number(720),
    data_entry::number(768),   data_entry::number(1024),  data_entry::number(1080),

    data_entry::number(5),     data_entry::number(4),     data_entry::number(3),
    data_entry::number(16),    data_entry::number(16),

    data_entry::number(4),     data_entry::number(3),     data_entry::number(2),
    data_entry::number(10),    data_entry::number(9),

    // The blanks put every colon in the same fixed-width cell of the aspect list.
    data_entry::text(" 5:4"),  data_entry::text(" 4:3"),  data_entry::text(" 3:2"),
    data_entry::text("16:10"), data_entry::text("16:9"),
};
static_assert(std::size(app_data_entries) == 39);

// Each table has one element more than it uses: the lists index from 1.
constexpr Number common_value_count = 12;
constexpr Number aspect_count = 5;

void read_numbers(number_array& table, Number last) {
  for (Number i = 1; i <= last; i += 1) read_data_number(table[i]);
}
}  // namespace

// Defined in this order, so static destruction releases the name table first and the list last.
data_list app_data_list{app_data_entries};
number_array width_table{"width_table"};
number_array height_table{"height_table"};
number_array aspect_x_table{"aspect_x_table"};
number_array aspect_y_table{"aspect_y_table"};
text_array aspect_name_table{"aspect_name_table"};

void size_pick_list_tables() {
  dim_number_array(width_table, common_value_count + 1, 0, 0, 0);
  dim_number_array(height_table, common_value_count + 1, 0, 0, 0);
  dim_number_array(aspect_x_table, aspect_count + 1, 0, 0, 0);
  dim_number_array(aspect_y_table, aspect_count + 1, 0, 0, 0);
  dim_text_array(aspect_name_table, aspect_count + 1, 0, 0, 0);
}

void read_pick_list_tables() {
  restore_data(app_data_list);
  read_numbers(width_table, common_value_count);
  read_numbers(height_table, common_value_count);
  read_numbers(aspect_x_table, aspect_count);
  read_numbers(aspect_y_table, aspect_count);
  for (Number i = 1; i <= aspect_count; i += 1) read_data_text(aspect_name_table[i]);
}
